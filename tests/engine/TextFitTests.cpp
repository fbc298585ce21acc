// FitText with a font whose characters are each half the pixel size wide and whose lines are the pixel
// size high: texts wrap and shrink down to their smallest size; names that elide stay on one line and are
// cut at their logical end.
#include <gtest/gtest.h>

#include "HalfWidthFont.h"
#include "engine/TextFit.h"

namespace {

struct Case {
    const char* what;
    std::string text;
    float minPixelSize;
    Vector2 box;
    bool elide;
    std::string drawn;
    int pixelSize;
};

TEST(EngineTextFit, ShrinksDownToTheSmallestSizeAndThenCutsANameThatElides) {
    const std::string twenty(20, 'W');
    const Case cases[] = {
        {"fits as it is", "Sara", 20, {400, 60}, true, "Sara", 40},
        // 10 characters are 200 wide at 40 px: 150 wide at 30 px.
        {"shrinks to fit", "WWWWWWWWWW", 20, {150, 60}, true, "WWWWWWWWWW", 30},
        // At 20 px each character is 10 wide: 9 and "…" fill the 100.
        {"cut at the smallest size", twenty, 20, {100, 60}, true, "WWWWWWWWW…", 20},
        {"a smaller smallest size cuts later",
         std::string(30, 'W'),
         10,
         {100, 60},
         true,
         "WWWWWWWWWWWWWWWWWWW…",
         10},
        // "Wwww " and "…" fill the 60.
        {"no space before the ellipsis", "Wwww Wwww Wwww", 20, {60, 60}, true, "Wwww…", 20},
        {"a cut right-to-left name keeps its first letters",
         "ابپتثجچحخدذرزژسش",
         20,
         {80, 60},
         true,
         "ابپتثجچ…",
         20},
        {"on one line", "Sara\nNour", 20, {400, 60}, true, "Sara Nour", 40},
        {"too narrow for any letter", "Sara", 20, {5, 60}, true, "…", 20},
        // Without elide: wrapped, and shrunk no further than the smallest size even when it overflows.
        {"wrapped", "Sara Nour", 20, {100, 100}, false, "Sara Nour", 40},
        {"never cut", twenty, 20, {100, 60}, false, twenty, 20},
    };
    HalfWidthFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FittedText f = FitText(font, c.text, 40, c.minPixelSize, c.box, c.elide);
        EXPECT_EQ(f.text, c.drawn);
        EXPECT_EQ(f.pixelSize, c.pixelSize);
        if (!c.elide) continue;
        EXPECT_EQ(f.wrapWidth, 0);
        EXPECT_EQ(f.width, static_cast<float>(font.LineWidth(c.drawn, c.pixelSize)));
    }
}

}  // namespace
