#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

// What fitting a text into a box needs to know of the fonts it is drawn in; sizes in pixels.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The lines text is drawn in: broken at its newlines and, when maxWidth > 0, between words to fit.
    virtual std::vector<std::string> Wrap(const std::string& text, int pixelSize, int maxWidth) = 0;
    virtual int LineWidth(const std::string& line, int pixelSize) = 0;
    virtual int LineHeight(int pixelSize) = 0;
};

// A text as it is drawn in its box.
struct FittedText {
    std::string text;  // what is drawn: the text, or the start of it ended with "…"
    int pixelSize = 0;
    int wrapWidth = 0;  // the width its lines are broken at; 0: not broken but at its newlines
    float width = 0, height = 0;
};

// How a label's text fills a box of box.x x box.y pixels (a side under 1 does not limit). It is wrapped
// to the box's width and, when it still does not fit, drawn smaller, down to minPixelSize. With elide it
// stays on one line (newlines count as spaces): drawn smaller down to minPixelSize, then cut at its
// logical end, which a right-to-left text shows at its left, and ended with "…".
FittedText FitText(TextMeasure& measure, const std::string& text, float pixelSize, float minPixelSize,
                   Vector2 box, bool elide);
