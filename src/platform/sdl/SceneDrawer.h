#pragma once
#include <vector>

#include "platform/sdl/Canvas.h"

class SceneObject;

// Draws the widgets of the active objects under the given roots. Order: tree order, then a stable sort
// by widget depth (higher on top). Each widget is drawn as its object's world transform places it:
// centred on the object, its size scaled, rotated and mirrored with the object. A ScrollView clips its
// descendants to its box and shifts them by its offset.
//
// What each widget shows:
//  - Sprite / TextureWidget: the picture named spriteName / textureName, tinted by its colour (a sprite
//    drawn at another shape than its picture keeps its corners, see Canvas::DrawSprite). On an
//    object with a Button the colour is the resting look, and the pressed and disabled states scale it by
//    pressedColor / defaultColor and disabledColor / defaultColor.
//  - Label: its text as shown (Label::Shown: Persian digits in Persian), shaped and ordered for
//    right-to-left scripts, fontSize world units high, wrapped
//    to the box width, placed by its alignment and centred vertically; shrunk (down to half) to fit.
//  - ProgressBar / Slider: a dim track and the filled part from the left in the widget colour; a slider
//    adds a knob.
//  - InputField: a light box in the widget colour with its text in dark ink, or the localised
//    placeholder in grey while empty; a blinking caret while selected, standing on the text's baseline
//    (beside the placeholder when empty).
class SceneDrawer {
  public:
    static void Draw(Canvas& canvas, const std::vector<const SceneObject*>& roots, long frame);
};
