#pragma once
#include <vector>

#include "platform/sdl/Canvas.h"

class SceneObject;

// One widget of a frame, in drawing order.
struct DrawnWidget {
    const void* widget = nullptr;
    size_t look = 0;       // the hash of what it draws, placed as it is
    bool inPlace = false;  // Widget::animatesInPlace
    SDL_Rect reach{};      // the pixels its box may touch (its turned box, with a margin)
    SDL_Rect drawn{};      // the pixels its drawing reached, unclipped; empty when it drew nothing
};

// What one frame shows, reduced to one hash: equal looks draw equal pictures.
struct SceneLook {
    size_t hash = 0;                   // the whole picture, drawing order included
    std::vector<DrawnWidget> widgets;  // drawn stays empty
};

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
//    placeholder in grey while empty; the selection shaded; a blinking caret while selected, standing on
//    the text's baseline (beside the placeholder when empty).
class SceneDrawer {
  public:
    // Draws everything; drawn, when given, receives each widget and what its drawing reached.
    // With a redrawn area (Canvas::Begin), before is the frame drawn last: a widget that looks as it did
    // then is drawn only when what it drew then touches the area, others when their reach does.
    static void Draw(Canvas& canvas, const std::vector<const SceneObject*>& roots, long frame,
                     std::vector<DrawnWidget>* drawn = nullptr,
                     const std::vector<DrawnWidget>* before = nullptr);
    // What Draw would show on an output of this map at this frame: equal looks draw the same picture (as
    // long as the pictures and fonts themselves stay the same).
    static SceneLook Look(const ScreenMap& map, const std::vector<const SceneObject*>& roots, long frame);
};

// Where an input field's typed line stands, in pixels from the middle of its text area (innerWidth wide):
// the x of the text's start edge and the way it reads (1 left to right, -1 right to left). While it fits
// it starts at the reading side; once wider it shows its end. The drawing and the pointer's caret follow it.
struct TypedLine {
    float start = 0;
    float direction = 1;
    // The x of a byte offset of the text: its start edge plus the width of the text before it.
    float At(TextLayout& layout, const std::string& text, size_t offset, int px) const {
        return start + direction * static_cast<float>(layout.LineWidth(text.substr(0, offset), px));
    }
};
TypedLine PlaceTyped(TextLayout& layout, const std::string& text, int px, float innerWidth);
// The character boundary of text nearest to x (pixels from the middle of the text area).
size_t TypedOffsetAt(TextLayout& layout, const std::string& text, int px, float innerWidth, float x);
