#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

class DrawingMetrics;
class SceneObject;

// One defect of what the screen shows now.
struct LayoutFinding {
    std::string kind;    // see LayoutCheck
    std::string path;    // the object that shows it
    Rect box;            // world units: the text as laid out, else the widget's box
    std::string other;   // "overlap": the other text's object; "covered": the object that takes the presses
    std::string detail;  // the text, picture name or key concerned
};

// Checks the active objects under the given roots as the front end draws them (depth order, scroll views
// clipping and shifting their content, texts wrapped to their box and shrunk to at most half to fit) and
// as Input routes presses. Only what a player can see counts: an enabled widget that is not transparent,
// not clipped away and not wholly under an opaque sprite drawn above it. Kinds of finding:
//  - "overflow": a text that does not fit its box even shrunk (wrapped texts included);
//  - "overlap": two texts drawn over each other;
//  - "offscreen": a widget reaching outside the 1080 x 1920 screen;
//  - "covered": a control drawn on top at its centre whose presses go to another visible widget there;
//  - "missingPicture": a sprite or texture name without a picture, or a coloured sprite without a name;
//  - "rawKey": a text that shows a localisation key instead of its text;
//  - "tooSmall": a text drawn, after any shrinking to fit, smaller than kMinTextPixels on the reference
//    screen.
class LayoutCheck {
  public:
    // The smallest text a player reads without effort on a phone: about 2.2 mm on a 1080-pixel-wide screen
    // of common density.
    static constexpr int kMinTextPixels = 24;
    static std::vector<LayoutFinding> Run(DrawingMetrics& metrics,
                                          const std::vector<const SceneObject*>& roots);
};
