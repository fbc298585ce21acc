#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "engine/Anchor.h"
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace {
struct Rgb {
    int r, g, b;
};

// A point outside the surface leaves the pixel value at zero, which reads as black, so it counts
// as neither red nor blue. The lock is still paired with its unlock.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    Uint32 px = 0;
    if (x >= 0 && y >= 0 && x < s->w && y < s->h)
        px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return {r, g, b};
}

// The limits are strict enough to reject blends: red at half strength over black is about 128 and
// fails.
bool IsRed(Rgb c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}
bool IsBlue(Rgb c) {
    return c.b > 200 && c.r < 50 && c.g < 50;
}

class FrontEndRender : public FrontEndFixture {
  protected:
    Rgb At(Vector2 world) {
        SDL_FPoint p = frontEnd.WorldToPixel(world);
        return PixelAt(frontEnd.surface(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The position is relative to the parent when one is given. The returned widget belongs to its
    // scene object, and tests adjust it further before rendering.
    Sprite& AddSprite(const std::string& name, const std::string& sprite, Vector2 at, Vector2 size,
                      SceneObject* parent = nullptr) {
        auto& s = Add(name, at, parent).AddComponent<Sprite>();
        s.spriteName = sprite;
        s.size = size;
        return s;
    }
    // Pixels inside a world box whose colour is near the given one.
    int CountNear(Vector2 center, Vector2 size, Rgb want, int tolerance = 60) {
        // The first corner adds half the height because the larger world y is the upper pixel row.
        // Both loops stop before the far corner. The result counts output pixels, not world units:
        // at half scale a box of 500 by 120 holds 250 by 60 pixels.
        SDL_FPoint a = frontEnd.WorldToPixel({center.x - size.x / 2, center.y + size.y / 2});
        SDL_FPoint b = frontEnd.WorldToPixel({center.x + size.x / 2, center.y - size.y / 2});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                Rgb c = PixelAt(frontEnd.surface(), x, y);
                // The tolerance applies to the sum of the three channel differences, not to each
                // channel alone.
                n += std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b) < tolerance;
            }
        return n;
    }
};

TEST_F(FrontEndRender, DrawsASpriteWhereItsWorldPositionMapsTo) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    // The sprite spans x 250 to 350 and y 1450 to 1550. The corner probe lies 5 units inside, the
    // two misses 10 units outside, and the mirror row is 1920 - 1500 = 420.
    AddSprite("Piece", "red", {300, 1500}, {100, 100});
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({300, 1500})));
    EXPECT_TRUE(IsRed(At({345, 1455})));  // near the bottom-right corner
    EXPECT_FALSE(IsRed(At({360, 1500})));
    EXPECT_FALSE(IsRed(At({300, 1560})));
    EXPECT_FALSE(IsRed(At({300, 420})));  // the mirror row (a y-down mix-up would draw it here)
}

TEST_F(FrontEndRender, FollowsParentTransformsScaleAndTurn) {
    WriteSprite("red", "#ff0000");
    WriteSprite("bar", "#ff0000", 200, 20);
    OpenOffscreen();
    SceneObject& board = Add("Board", {540, 960});
    // The child's offset (100, 150) doubles to (200, 300), and the half turn makes it (-200,
    // -300). Added to the board's (540, 960) this gives (340, 660), whereas without the turn it
    // would be (740, 1260).
    board.transform.localRotation = 180;
    board.transform.localScale = {2, 2, 1};
    // Local (100, 150) on a board scaled twice and turned half around is world (340, 660).
    AddSprite("Pawn", "red", {100, 150}, {20, 20}, &board);
    // A quarter turn stands a wide bar upright.
    auto& bar = AddSprite("Bar", "bar", {800, 400}, {200, 20});
    bar.gameObject().transform.localRotation = 90;
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({340, 660})));
    EXPECT_TRUE(IsRed(At({340 + 15, 660 - 15})));  // 20 units scaled twice: 40 wide
    EXPECT_FALSE(IsRed(At({740, 1260})));          // where it would be without the turn
    // Upright, the bar covers y 300 to 500 but only x 790 to 810, so the point 80 units above is
    // inside and the one 80 units to the right is not.
    EXPECT_TRUE(IsRed(At({800, 480})));
    EXPECT_FALSE(IsRed(At({880, 400})));
}

TEST_F(FrontEndRender, TurnsAndMirrorsThePictureItself) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything tries to load it.
    std::ofstream(assets_ / "sprites" / "half.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><rect width='32' height='64' "
           "fill='#ff0000'/><rect x='32' width='32' height='64' fill='#0000ff'/></svg>";
    OpenOffscreen();
    // A half turn and a mirroring each swap left and right, so doing both puts red back on the
    // left.
    struct Case {
        const char* name;
        float rotation;
        Vector3 scale;
        bool redOnTheLeft;
    } cases[] = {{"Upright", 0, {1, 1, 1}, true},
                 {"HalfTurn", 180, {1, 1, 1}, false},
                 {"HalfTurnBack", -180, {1, 1, 1}, false},
                 {"Mirrored", 0, {-1, 1, 1}, false},
                 {"MirroredAndTurned", 180, {-1, 1, 1}, true}};
    // Five rows 300 apart, from 1700 down to 500, fit into a single picture.
    float y = 1700;
    for (const auto& c : cases) {
        auto& s = AddSprite(c.name, "half", {540, y}, {200, 100});
        s.gameObject().transform.localRotation = c.rotation;
        s.gameObject().transform.localScale = c.scale;
        y -= 300;
    }
    frontEnd.Render();
    // Starts again at the top so that each case is probed on the row where it was placed.
    y = 1700;
    for (const auto& c : cases) {
        EXPECT_EQ(IsRed(At({480, y})), c.redOnTheLeft) << c.name;
        EXPECT_EQ(IsBlue(At({600, y})), c.redOnTheLeft) << c.name;
        y -= 300;
    }
}

// A picture of one colour is drawn as a filled box (see SpriteLibrary::SolidColor); it must show as the
// picture would: tinted, faded over what lies beneath, turned with its object, and covering only its box.
TEST_F(FrontEndRender, APlainPictureIsTintedFadedAndTurnedLikeAnyOther) {
    WriteSprite("white", "#ffffff", 16, 16);
    WriteSprite("blue", "#0000ff", 16, 16);
    OpenOffscreen();
    AddSprite("Tinted", "white", {200, 1700}, {300, 200}).color = {1, 0, 0, 1};
    AddSprite("Beneath", "blue", {700, 1700}, {300, 200});
    auto& faded = AddSprite("Faded", "white", {700, 1700}, {300, 200});
    faded.color = {1, 0, 0, 0.5f};
    faded.depth = 1;
    auto& turned = AddSprite("Turned", "white", {540, 900}, {400, 400});
    turned.color = {1, 0, 0, 1};
    turned.gameObject().transform.localRotation = 45;
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({200, 1700})));
    EXPECT_FALSE(IsRed(At({200, 1850})));
    const Rgb mixed = At({700, 1700});
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 127, 3);
    EXPECT_TRUE(IsRed(At({540, 900})));
    EXPECT_TRUE(IsRed(At({540, 900 + 260})));         // a turned corner reaches past the upright box's edge
    EXPECT_FALSE(IsRed(At({540 + 180, 900 + 180})));  // and the upright box's corner is left bare
}

TEST_F(FrontEndRender, ASpriteDrawnWiderThanItsPictureKeepsItsBorderThin) {
    // A square panel with a blue frame an eighth of its side wide, around red.
    std::ofstream(assets_ / "sprites" / "framed.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><rect width='64' height='64' "
           "fill='#0000ff'/><rect x='8' y='8' width='48' height='48' fill='#ff0000'/></svg>";
    OpenOffscreen();
    // The sprite is four times as wide as high, starting at x 340. Its frame stays 100 / 8 = 12.5
    // units thick, so the point 5 units in is blue and the one 25 units in is already red.
    AddSprite("Row", "framed", {540, 1500}, {400, 100});
    // Layered pictures are stretched whole: there the frame grows with the width.
    auto& layer = Add("Layer", {540, 1000}).AddComponent<TextureWidget>();
    layer.textureName = "framed";
    layer.size = {400, 100};
    frontEnd.Render();
    EXPECT_TRUE(IsBlue(At({345, 1500})));  // 5 units inside the left edge
    EXPECT_TRUE(IsRed(At({365, 1500})));   // the frame is 100 / 8 units wide, as on a square
    EXPECT_TRUE(IsBlue(At({540, 1546})));
    EXPECT_TRUE(IsRed(At({540, 1530})));
    // Stretched whole, the side frame is 400 / 8 = 50 units wide, so the point 25 units in, red on
    // the sprite above, is still blue here.
    EXPECT_TRUE(IsBlue(At({365, 1000})));
}

// A decorative picture in a box of another shape keeps its proportions: a red disc on blue, in a box
// twice as wide as high, stays round, covers the box and is cut to it.
TEST_F(FrontEndRender, ADecorativePictureCoversItsBoxAtItsOwnProportions) {
    std::ofstream(assets_ / "sprites" / "disc.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect width='100' height='100' "
           "fill='#0000ff'/><circle cx='50' cy='50' r='50' fill='#ff0000'/></svg>";
    OpenOffscreen();
    AddSprite("Background", "disc", {540, 1000}, {400, 200}).keepAspect = true;
    frontEnd.Render();
    // Drawn 400 x 400: 10 units below the box's top edge the disc is still about 250 wide; stretched to
    // a 400 x 200 oval it would be about 170 wide there.
    EXPECT_TRUE(IsRed(At({540 - 110, 1090})));
    EXPECT_TRUE(IsRed(At({540 + 110, 1090})));
    EXPECT_TRUE(IsRed(At({540 - 195, 1000}))) << "it covers the box's width";
    EXPECT_FALSE(IsRed(At({540, 1115}))) << "what spills over the box is cut off";
    EXPECT_FALSE(IsBlue(At({540, 1115})));
}

TEST_F(FrontEndRender, HigherDepthDrawsOnTopWhateverTheTreeOrder) {
    WriteSprite("red", "#ff0000");
    WriteSprite("blue", "#0000ff");
    OpenOffscreen();
    // Blue covers x 490 to 590 and red 510 to 610. At 560 they overlap and depth decides, while at
    // 600 there is only red, which proves that the lower sprite was drawn at all.
    AddSprite("Top", "blue", {540, 960}, {100, 100}).depth = 5;
    AddSprite("Below", "red", {560, 960}, {100, 100}).depth = 1;
    AddSprite("SameDepthLater", "red", {300, 300}, {100, 100});
    AddSprite("SameDepthLaterStill", "blue", {320, 300}, {100, 100});
    frontEnd.Render();
    EXPECT_TRUE(IsBlue(At({560, 960})));
    EXPECT_TRUE(IsRed(At({600, 960})));
    EXPECT_TRUE(IsBlue(At({320, 300})));  // equal depth: later in the tree on top
}

TEST_F(FrontEndRender, InactiveObjectsAndDisabledWidgetsAreNotDrawn) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    // The child keeps its own active flag, so only the hidden parent can keep it off the picture.
    SceneObject& panel = Add("Panel", {0, 0});
    AddSprite("InHiddenPanel", "red", {200, 200}, {100, 100}, &panel);
    panel.SetActive(false);
    // This turns off the widget alone and leaves its scene object active.
    AddSprite("Disabled", "red", {800, 800}, {100, 100}).SetEnabled(false);
    frontEnd.Render();
    EXPECT_FALSE(IsRed(At({200, 200})));
    EXPECT_FALSE(IsRed(At({800, 800})));
}

TEST_F(FrontEndRender, SkipsWidgetsWithBrokenOrRunawayTransforms) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    AddSprite("Huge", "red", {540, 960}, {1e7f, 1e7f});
    AddSprite("Flat", "red", {540, 960}, {100, 100}).gameObject().transform.localScale = {0, 0, 1};
    // Comparisons with NaN are false, so a test of the form "too large" lets it through, and
    // converting it to an integer pixel is undefined in C++.
    AddSprite("Lost", "red", {std::nanf(""), 960}, {100, 100});
    auto& label = Add("Big", {540, 960}).AddComponent<Label>();
    label.text = "سلام";
    label.fontSize = 100000;
    AddSprite("Fine", "red", {200, 200}, {100, 100});
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({200, 200})));
}

TEST_F(FrontEndRender, TintsByColourAlphaAndButtonState) {
    // A white picture takes on the tint unchanged, so the pixel shows the tint colour itself.
    WriteSprite("white", "#ffffff");
    OpenOffscreen();
    AddSprite("Tinted", "white", {200, 1700}, {100, 100}).color = {0, 0, 1, 1};
    auto& faded = AddSprite("Faded", "white", {500, 1700}, {100, 100});
    // The colour is red but its alpha is zero, so any red here would mean that alpha was ignored.
    faded.color = {1, 0, 0, 0};
    auto& disabled = AddSprite("DisabledButton", "white", {800, 1700}, {100, 100});
    // The button shares the sprite's object. The sprite's own colour is left alone, so the red
    // must come from the button's disabled colour.
    auto& button = disabled.gameObject().AddComponent<Button>();
    button.disabledColor = {1, 0, 0, 1};
    button.isEnabled = false;
    frontEnd.Render();
    EXPECT_TRUE(IsBlue(At({200, 1700})));
    EXPECT_FALSE(IsRed(At({500, 1700})));
    EXPECT_TRUE(IsRed(At({800, 1700})));
}

TEST_F(FrontEndRender, AMissingSpriteDrawsNothingAndIsLoggedOnce) {
    OpenOffscreen();
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the previous sink has to be restored
    // before this function ends.
    auto previous = Log::SetSink([&](Log::Level, std::string_view l) { lines.emplace_back(l); });
    AddSprite("Ghost", "No-Such-Sprite", {540, 960}, {200, 200}).color = {1, 0, 0, 1};
    AddSprite("Escape", "../secret", {540, 300}, {200, 200}).color = {1, 0, 0, 1};
    // Three renders ask for the same missing pictures three times, yet each name must appear in
    // exactly one log line.
    for (int i = 0; i < 3; ++i) frontEnd.Render();
    Log::SetSink(previous);
    EXPECT_FALSE(IsRed(At({540, 960})));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.find("No-Such-Sprite") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.find("../secret") != std::string::npos; }),
              1);
}

TEST_F(FrontEndRender, DrawsPersianLabelTextInsideItsBoxInItsColour) {
    OpenOffscreen();
    auto& label = Add("WallCount", {540, 1000}).AddComponent<Label>();
    label.text = "۱۰ دیوار";
    label.size = {500, 120};
    label.fontSize = 80;
    label.color = {0, 1, 0, 1};
    frontEnd.Render();
    const Rgb green{0, 255, 0};
    // The box holds about 15000 output pixels at half scale, so 150 asks for roughly one percent
    // of ink, enough to show text without depending on the font.
    EXPECT_GT(CountNear({540, 1000}, {500, 120}, green), 150);
    // Nothing spills out of the box.
    EXPECT_EQ(CountNear({540, 1000}, {1080, 500}, green), CountNear({540, 1000}, {520, 140}, green));
    // Centred: ink on both sides of the middle.
    EXPECT_GT(CountNear({415, 1000}, {250, 120}, green), 50);
    // The two boxes meet at x 540, the label's middle, and together cover its full width.
    EXPECT_GT(CountNear({665, 1000}, {250, 120}, green), 50);
}

TEST_F(FrontEndRender, AlignsLabelsAndShrinksTextThatDoesNotFit) {
    OpenOffscreen();
    // Every label gets the same box, x 140 to 940, so only alignment and text differ between the
    // rows.
    auto add = [&](const char* name, Vector2 at, Label::Alignment a, const char* text) -> Label& {
        auto& l = Add(name, at).AddComponent<Label>();
        l.text = text;
        l.size = {800, 100};
        l.fontSize = 60;
        l.alignment = a;
        l.color = {0, 1, 0, 1};
        return l;
    };
    add("Right", {540, 1600}, Label::Alignment::Right, "سکه");
    add("Left", {540, 1300}, Label::Alignment::Left, "Gold");
    add("Long", {540, 1000}, Label::Alignment::Center,
        "این یک جمله‌ی بسیار طولانی است که در کادر جا نمی‌شود");
    frontEnd.Render();
    const Rgb green{0, 255, 0};
    // Right-aligned ink must lie in the last 200 units, x 740 to 940, and none in x 40 to 640. The
    // left-aligned row is checked the other way round.
    EXPECT_GT(CountNear({840, 1600}, {200, 100}, green), 50);
    EXPECT_EQ(CountNear({340, 1600}, {600, 100}, green), 0);
    EXPECT_GT(CountNear({240, 1300}, {200, 100}, green), 50);
    EXPECT_EQ(CountNear({740, 1300}, {600, 100}, green), 0);
    // Equal counts in the large and the small box mean there is no ink between them, so the long
    // text stayed in its box, give or take a few units at the edges.
    EXPECT_EQ(CountNear({540, 1000}, {1080, 400}, green), CountNear({540, 1000}, {820, 110}, green));
}

TEST_F(FrontEndRender, ScreenshotWritesThePictureAsPng) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    AddSprite("Piece", "red", {300, 1500}, {100, 100});
    const std::string file = (assets_ / "shot.png").string();
    ASSERT_TRUE(frontEnd.Screenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, kWidth);
    EXPECT_EQ(png->h, kHeight);
    // At half scale world (300, 1500) is pixel x 150 and y (1920 - 1500) / 2 = 210. Row 750 is its
    // vertical mirror image and must be empty.
    EXPECT_TRUE(IsRed(PixelAt(png, 150, 210)));
    EXPECT_FALSE(IsRed(PixelAt(png, 150, 750)));
    // IMG_Load hands the surface to the caller, who has to free it.
    SDL_FreeSurface(png);
    // A missing folder makes the call return false, and the picture is expected not to be saved.
    EXPECT_FALSE(frontEnd.Screenshot((assets_ / "no-such-dir" / "shot.png").string()));
}

TEST_F(FrontEndRender, AHeadlessRunOpensNothingButCanStillTakeAScreenshot) {
    WriteSprite("red", "#ff0000");
    FrontEnd::Options o;
    o.headless = true;
    o.assetsDir = assets_.string();
    ASSERT_TRUE(frontEnd.Open(o));
    // There is no surface to probe in this mode, so the test reads the saved file instead of using
    // At or CountNear.
    EXPECT_EQ(frontEnd.surface(), nullptr);
    EXPECT_TRUE(frontEnd.PumpEvents());
    frontEnd.Render();
    AddSprite("Piece", "red", {540, 960}, {100, 100});
    const std::string file = (assets_ / "headless.png").string();
    ASSERT_TRUE(frontEnd.Screenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_TRUE(png);
    // The screenshot has the reference width, so world and pixel units are equal and the piece's
    // centre lands on (540, 960).
    EXPECT_EQ(png->w, 1080);
    EXPECT_TRUE(IsRed(PixelAt(png, 540, 960)));
    SDL_FreeSurface(png);
}

TEST_F(FrontEndRender, AScrollViewClipsAndShiftsItsChildren) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    SceneObject& list = Add("List", {540, 960});
    auto& scroll = list.AddComponent<ScrollView>();
    scroll.size = {400, 400};
    // The offset lifts the row from y 960 to 1060. The view shows x 340 to 740, so the point at
    // 780 lies on the row, which reaches 840, but is clipped away.
    scroll.offset = {0, 100};
    AddSprite("Row", "red", {0, 0}, {600, 100}, &list);
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({540, 1060})));
    EXPECT_FALSE(IsRed(At({540, 960})));
    EXPECT_FALSE(IsRed(At({780, 1060})));  // outside the view's width
}
TEST_F(FrontEndRender, BarsFillFromTheLeftByTheirValue) {
    OpenOffscreen();
    auto& bar = Add("XpBar", {540, 1500}).AddComponent<ProgressBar>();
    bar.size = {400, 40};
    // The bar starts at x 340 and is 400 wide, so a quarter fills it up to 440: 360 is coloured
    // and 500 is not.
    bar.value = 0.25f;
    bar.color = {1, 0, 0, 1};
    auto& slider = Add("MusicSlider", {540, 1000}).AddComponent<Slider>();
    slider.size = {400, 40};
    // Three quarters of 400 end at x 640, which puts 600 inside the filled part and 730 outside
    // it.
    slider.value = 0.75f;
    slider.color = {0, 0, 1, 1};
    frontEnd.Render();
    EXPECT_TRUE(IsRed(At({360, 1500})));
    EXPECT_FALSE(IsRed(At({500, 1500})));
    EXPECT_TRUE(IsBlue(At({600, 1000})));
    EXPECT_FALSE(IsBlue(At({730, 1000})));
}

TEST_F(FrontEndRender, InputFieldsShowTheirTextOrTheLocalisedPlaceholder) {
    OpenOffscreen();
    auto& named = Add("NameInput", {540, 1400}).AddComponent<InputField>();
    named.size = {600, 100};
    named.text = "علی";
    auto& empty = Add("TagInput", {540, 1000}).AddComponent<InputField>();
    empty.size = {600, 100};
    empty.placeholder = "ui_friend_tag";
    auto& blank = Add("Blank", {540, 600}).AddComponent<InputField>();
    blank.size = {600, 100};
    frontEnd.Render();
    // Ink and grey differ by 280 over the three channels, so a tolerance of 40 cannot take one for
    // the other.
    const Rgb ink{20, 20, 25}, grey{115, 115, 115};
    EXPECT_GT(CountNear({540, 1400}, {600, 100}, ink, 40), 30);
    EXPECT_GT(CountNear({540, 1000}, {600, 100}, grey, 40), 30);  // the key itself, no table loaded
    EXPECT_EQ(CountNear({540, 600}, {600, 100}, ink, 40), 0);
}

// The widest names: a name plate cuts its name to fit, and a field too narrow for what is typed keeps it
// on one line, clipped to the field, showing its end where typing goes on (at the left in Persian).
TEST_F(FrontEndRender, ALongNameStaysInsideItsPlateAndItsField) {
    WriteSprite("red", "#ff0000");
    OpenOffscreen();
    // Takes a string, not a char, because the Persian letter is more than one byte in UTF-8.
    auto repeated = [](const std::string& letter, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += letter;
        return out;
    };
    auto& plate = Add("Plate", {540, 1600}).AddComponent<Label>();
    plate.text = repeated("W", 32);
    plate.size = {400, 80};
    plate.elide = true;
    plate.color = {0, 1, 0, 1};
    struct Case {
        std::string letter;
        float endSide;  // +1: the end of the text is at the field's right
    };
    // On red, so that any ink beside the field shows.
    AddSprite("Backdrop", "red", {540, 1000}, {1080, 300}).depth = -1;
    auto& field = Add("Field", {540, 1000}).AddComponent<InputField>();
    field.size = {600, 100};
    const Rgb green{0, 255, 0}, ink{20, 20, 25};
    // The Latin case must show its end at the field's right and the Persian case at its left, so
    // the side factor mirrors the probe positions.
    for (const Case& c : {Case{"W", 1}, Case{"ض", -1}}) {
        SCOPED_TRACE(c.letter);
        // The last letter stands apart from the others behind a run of spaces.
        field.text = repeated(c.letter, 30) + repeated(" ", 20) + c.letter;
        frontEnd.Render();
        EXPECT_GT(CountNear({540, 1600}, {400, 80}, green), 100);
        EXPECT_EQ(CountNear({540, 1600}, {1080, 300}, green), CountNear({540, 1600}, {410, 90}, green));
        // The wide box reaches beyond the field onto the red backdrop, where any spilled ink would
        // make the counts differ.
        EXPECT_EQ(CountNear({540, 1000}, {1080, 300}, ink, 40), CountNear({540, 1000}, {600, 100}, ink, 40));
        // The field spans x 240 to 840. The probe covers 770 to 810 for the Latin text and 270 to
        // 310 for the Persian.
        EXPECT_GT(CountNear({540 + c.endSide * 250, 1000}, {40, 100}, ink, 40), 30) << "the last letter";
        // This strip must hold nothing but the run of spaces. If the field showed the start of the
        // text, repeated letters would fill it.
        EXPECT_EQ(CountNear({540 + c.endSide * 150, 1000}, {100, 100}, ink, 40), 0) << "the spaces before it";
    }
}

// A real window on SDL's "dummy" video driver: the windowed path needs no display either.
TEST_F(FrontEndRender, AWindowRendersAndItsScreenshotHasTheWindowSize) {
    WriteSprite("red", "#ff0000");
    // SDL reads the variable when video starts, so it must be set before Open. It is removed
    // afterwards so that later tests do not inherit it.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    FrontEnd::Options o;
    o.width = 270;
    o.height = 480;
    o.audio = false;
    o.assetsDir = assets_.string();
    ASSERT_TRUE(frontEnd.Open(o));
    unsetenv("SDL_VIDEODRIVER");
    AddSprite("Piece", "red", {540, 960}, {100, 100});
    EXPECT_TRUE(frontEnd.PumpEvents());
    frontEnd.Render();
    const std::string file = (assets_ / "window.png").string();
    ASSERT_TRUE(frontEnd.Screenshot(file));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 270);
    EXPECT_EQ(png->h, 480);
    // The window is a quarter of the reference size, so (540, 960) becomes (135, 240). The sprite
    // is 25 pixels high there, and a point 60 pixels lower is clear of it.
    EXPECT_TRUE(IsRed(PixelAt(png, 135, 240)));
    EXPECT_FALSE(IsRed(PixelAt(png, 135, 300)));
    SDL_FreeSurface(png);
}
}  // namespace

// A taller output than the reference screen: the bars above and below it belong to the screen's edges, so
// a header anchored to the top is drawn at the output's top and a filling backdrop covers the bars too.
TEST_F(FrontEndRender, AnchoredObjectsUseTheWholeOutputOfAnotherShape) {
    WriteSprite("red", "#ff0000");
    WriteSprite("blue", "#0000ff");
    // At half scale the reference screen takes 960 of the 1170 rows, which leaves a bar of 105
    // rows above and below.
    OpenOffscreen(540, 1170);
    Sprite& backdrop = AddSprite("Backdrop", "blue", {}, {1080, 1920});
    backdrop.depth = -1;
    backdrop.gameObject().AddComponent<Anchor>().side = Anchor::Side::Fill;
    Sprite& header = AddSprite("Header", "red", {}, {1080, 100});
    header.gameObject().AddComponent<Anchor>().side = Anchor::Side::Top;
    frontEnd.Render();
    // The anchors get a scene frame between the two renders, and the pixels are read from the
    // second picture.
    SceneManager::Frame(1 / 60.f);
    frontEnd.Render();
    const int bar = (1170 - 960) / 2;
    EXPECT_TRUE(IsRed(PixelAt(frontEnd.surface(), 270, 2)));
    // Row 165 is backdrop whether or not the header moved. An anchored header covers rows 0 to 50,
    // and an unanchored one would leave row 2 without red.
    EXPECT_TRUE(IsBlue(PixelAt(frontEnd.surface(), 270, bar + 60)));
    EXPECT_TRUE(IsBlue(PixelAt(frontEnd.surface(), 270, 1170 - 2)));
    // The bars are in pixels and the area is in world units, two per pixel: 1920 + 2 * 105 * 2 =
    // 2340, the full 1170 rows.
    EXPECT_EQ(Anchor::ScreenArea().height, 1920 + 2 * bar * 2);
    // The screen area is static, so the reference area is put back for the tests that follow.
    Anchor::SetScreenArea({0, 0, 1080, 1920});
}

// Ink rows and columns of a box: the rows [top, bottom] and the columns [left, right] holding dark pixels.
struct Ink {
    // These are pixel positions, with rows growing downwards, and -1 means that nothing was found.
    int top = -1, bottom = -1, left = -1, right = -1;
    bool any() const { return top >= 0; }
    float middle() const { return (top + bottom) / 2.0f; }
};

TEST_F(FrontEndRender, CaretStandsOnTheTextsLineAndBesideThePlaceholder) {
    OpenOffscreen();
    auto& field = Add("Field", {540, 1000}).AddComponent<InputField>();
    field.size = {800, 120};
    // The caret is what a selected field adds to the same field unselected.
    auto ink = [&](bool caret) {
        SDL_Surface* s = frontEnd.surface();
        // The two corners are the field's own: 800 by 120 units around (540, 1000), with the top
        // edge at y 1060.
        SDL_FPoint a = frontEnd.WorldToPixel({140, 1060});
        SDL_FPoint b = frontEnd.WorldToPixel({940, 940});
        // The unselected field is drawn first on every call. Its pixels are stored row by row as
        // the baseline, and the second scan walks them in the same order with one running index.
        field.selected = false;
        frontEnd.Render();
        std::vector<Rgb> plain;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
                plain.push_back(PixelAt(s, x, y));
        field.selected = caret;
        frontEnd.Render();
        Ink found;
        size_t i = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x, ++i) {
                // Without the caret the stored baseline itself is measured, so the darkness test
                // alone decides. With it, a pixel must be dark and also differ from the baseline,
                // which removes the letters and leaves the caret.
                const Rgb c = caret ? PixelAt(s, x, y) : plain[i];
                const bool dark = c.r + c.g + c.b < 500;  // ink or placeholder grey on the light box
                const bool added = std::abs(c.r - plain[i].r) + std::abs(c.g - plain[i].g) > 60;
                if (!dark || (caret && !added)) continue;
                // Rows are scanned from the top, so the first hit fixes the top and the latest hit
                // is the bottom. Columns restart on every row and therefore need a minimum and a
                // maximum.
                if (found.top < 0) found.top = y;
                found.bottom = y;
                found.left = found.left < 0 ? x : std::min(found.left, x);
                found.right = std::max(found.right, x);
            }
        return found;
    };
    for (const char* text : {"Zuz", "زهرا"}) {
        SCOPED_TRACE(text);
        field.text = text;
        const Ink letters = ink(false), caret = ink(true);
        ASSERT_TRUE(letters.any());
        ASSERT_TRUE(caret.any());
        const float height = static_cast<float>(caret.bottom - caret.top);
        EXPECT_NEAR(caret.middle(), letters.middle(), 0.2f * height);
        // Pixel rows grow downwards, so this lets the caret reach at most three pixels below the
        // letters.
        EXPECT_LE(caret.bottom, letters.bottom + 3);
        // Typed letters stand in the field's middle whatever their script (a Latin font is shorter).
        const float top = frontEnd.WorldToPixel({540, 1060}).y, bottom = frontEnd.WorldToPixel({540, 940}).y;
        // The field is 60 pixels high at this scale, so the text's middle may be at most 6 pixels
        // off.
        EXPECT_NEAR(letters.middle(), (top + bottom) / 2, 0.1f * (bottom - top));
    }
    // Empty, the caret stands where typing starts, beside the placeholder and not over it.
    field.text = "";
    field.placeholder = "Your name";
    // With empty text the first call measures the placeholder's grey, which sums to about 345 and
    // so passes the darkness limit of 500.
    const Ink placeholder = ink(false), caret = ink(true);
    ASSERT_TRUE(placeholder.any());
    ASSERT_TRUE(caret.any());
    // The comparison is strict, so the caret's last column must end before the placeholder's first
    // one begins.
    EXPECT_LT(caret.right, placeholder.left);
    // A Latin placeholder stands in the middle too: every single line of text stands on one baseline.
    const float top = frontEnd.WorldToPixel({540, 1060}).y, bottom = frontEnd.WorldToPixel({540, 940}).y;
    EXPECT_NEAR(placeholder.middle(), (top + bottom) / 2, 0.1f * (bottom - top));
}
