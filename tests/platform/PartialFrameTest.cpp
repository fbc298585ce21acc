// Frames redrawn and shown only around a spinner: when that is allowed (PartialFrame), and that a window
// drawn so shows exactly what a whole redraw shows, on SDL's "dummy" video driver with the software
// renderer (no display needed).
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "engine/Spin.h"
#include "engine/Widgets.h"
#include "platform/sdl/PartialFrame.h"

namespace {
int a, b, c;  // widgets are told apart by address only
DrawnWidget W(const void* widget, size_t look, bool inPlace, SDL_Rect reach, SDL_Rect drawn = {}) {
    return {widget, look, inPlace, reach, drawn};
}

// A frame of three widgets: a backdrop, a spinner (animates in place) and a label.
std::vector<DrawnWidget> Frame(size_t spinnerLook, size_t labelLook = 7) {
    return {W(&a, 1, false, {0, 0, 400, 800}, {0, 0, 400, 800}),
            W(&b, spinnerLook, true, {150, 300, 100, 100}, {160, 310, 80, 80}),
            W(&c, labelLook, false, {50, 500, 300, 60}, {40, 500, 320, 60})};
}

PartialFrame Settled() {
    PartialFrame partial;
    // The first frame, then the frames that let its pictures settle.
    for (int i = 0; i <= PartialFrame::kSettledFrames; ++i) partial.Keep(Frame(100), 400, 800);
    return partial;
}

TEST(PartialFrame, OnlyASettledFrameWhoseOnlyChangesAnimateInPlaceIsRedrawnInARegion) {
    PartialFrame fresh;
    EXPECT_FALSE(fresh.Region(Frame(101), 400, 800)) << "nothing shown yet";
    PartialFrame settling;
    for (int i = 0; i < PartialFrame::kSettledFrames; ++i) {
        settling.Keep(Frame(100), 400, 800);
        EXPECT_FALSE(settling.Region(Frame(101), 400, 800)) << "pictures may still settle at their size";
    }

    const PartialFrame settled = Settled();
    const auto region = settled.Region(Frame(101), 400, 800);
    ASSERT_TRUE(region);
    // What the spinner drew last frame and what its box may reach now.
    EXPECT_EQ(region->x, 150);
    EXPECT_EQ(region->y, 300);
    EXPECT_EQ(region->w, 100);
    EXPECT_EQ(region->h, 100);

    struct Case {
        const char* name;
        std::vector<DrawnWidget> now;
        int width, height;
    } whole[] = {
        {"nothing changed (see Shown)", Frame(100), 400, 800},
        {"the label changed too", Frame(101, 8), 400, 800},
        {"another output size", Frame(101), 800, 400},
        {"a widget more",
         [] {
             auto f = Frame(101);
             f.push_back(W(&c, 9, false, {0, 0, 1, 1}));
             return f;
         }(),
         400, 800},
        {"another widget in its place",
         [] {
             auto f = Frame(101);
             f[2].widget = &a;
             return f;
         }(),
         400, 800},
        {"a spinner as large as the screen",
         [] {
             auto f = Frame(101);
             f[1].reach = {0, 0, 400, 600};
             return f;
         }(),
         400, 800},
    };
    for (const auto& w : whole) EXPECT_FALSE(settled.Region(w.now, w.width, w.height)) << w.name;
    EXPECT_TRUE(settled.Shown(Frame(100), 400, 800));
    EXPECT_FALSE(settled.Shown(Frame(101), 400, 800));
    EXPECT_FALSE(settling.Shown(Frame(100), 400, 800)) << "the frames that let pictures settle are drawn";
}

TEST(PartialFrame, AChangeElsewhereStartsTheSettlingAgainAndAForgottenFrameIsDrawnWhole) {
    PartialFrame partial = Settled();
    partial.Keep(Frame(101, 8), 400, 800);
    for (int i = 0; i < PartialFrame::kSettledFrames; ++i) {
        EXPECT_FALSE(partial.Region(Frame(102, 8), 400, 800));
        partial.Keep(Frame(102, 8), 400, 800);
    }
    EXPECT_TRUE(partial.Region(Frame(103, 8), 400, 800));
    partial.Forget();
    EXPECT_FALSE(partial.Region(Frame(103, 8), 400, 800));
}

TEST(PartialFrame, AFrameIsKeptOnlyWhenEachChangedWidgetDrewInsideTheRegion) {
    const PartialFrame settled = Settled();
    const SDL_Rect region{150, 300, 100, 100};
    auto now = Frame(101);
    now[1].drawn = {155, 305, 90, 90};
    EXPECT_TRUE(settled.Inside(now, region));
    now[1].drawn = {140, 305, 90, 90};
    EXPECT_FALSE(settled.Inside(now, region));
    // Unchanged widgets may reach past it: they are drawn the same inside and kept outside.
    now[1].drawn = {155, 305, 90, 90};
    now[2].drawn = {0, 0, 400, 800};
    EXPECT_TRUE(settled.Inside(now, region));
}

class FrontEndPartialFrame : public FrontEndFixture {
  protected:
    void OpenWindow() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        FrontEnd::Options o;
        o.audio = false;
        o.assetsDir = assets_.string();
        o.renderer = "software";
        o.width = kWidth;
        o.height = kHeight;
        ASSERT_TRUE(frontEnd.Open(o));
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_NE(frontEnd.windowSurface(), nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SceneManager::Frame(1 / 60.0f);
            frontEnd.Render();
        }
    }
    // Pixels where the window differs from a whole redraw of the same scene.
    int DifferingPixels() {
        const std::string file = (assets_ / "whole.png").string();
        if (!frontEnd.Screenshot(file)) return -1;
        SDL_Surface* whole = IMG_Load(file.c_str());
        SDL_Surface* shown = frontEnd.windowSurface();
        if (!whole || whole->w != shown->w || whole->h != shown->h) return -1;
        int differing = 0;
        for (int y = 0; y < shown->h; ++y)
            for (int x = 0; x < shown->w; ++x) {
                Uint8 r1, g1, b1, r2, g2, b2;
                auto pixel = [](SDL_Surface* s, int x, int y) {
                    const Uint8* p =
                        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
                    Uint32 v = 0;
                    std::memcpy(&v, p, s->format->BytesPerPixel);
                    return v;
                };
                SDL_GetRGB(pixel(whole, x, y), whole->format, &r1, &g1, &b1);
                SDL_GetRGB(pixel(shown, x, y), shown->format, &r2, &g2, &b2);
                differing += std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2) > 3;
            }
        SDL_FreeSurface(whole);
        return differing;
    }
    Sprite& AddSprite(const std::string& name, const std::string& sprite, Vector2 at, Vector2 size) {
        auto& s = Add(name, at).AddComponent<Sprite>();
        s.spriteName = sprite;
        s.size = size;
        return s;
    }
    void WriteRing() {
        std::ofstream(assets_ / "sprites" / "ring.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
               "<circle cx='32' cy='8' r='6' fill='#ffffff'/><circle cx='56' cy='32' r='4' fill='#ff0000'/>"
               "<circle cx='32' cy='56' r='3' fill='#00ff00'/></svg>";
    }
};

// A spinner among widgets that draw past their boxes (a long text over it, a picture scaled up): after
// frames of the spinner alone, of a change elsewhere and of a shrinking tween over the spinner, the window
// shows what a whole redraw shows.
TEST_F(FrontEndPartialFrame, TheWindowShowsWhatAWholeRedrawShowsAfterFramesAroundASpinner) {
    WriteSprite("backdrop", "#203050");
    WriteRing();
    OpenWindow();
    AddSprite("Backdrop", "backdrop", {540, 960}, {1080, 1920});
    auto& spinner = AddSprite("Spinner", "ring", {540, 1100}, {200, 200});
    spinner.depth = 1;
    spinner.gameObject().AddComponent<Spin>();
    // Its box lies away from the spinner; its text runs across it.
    auto& over = Add("Over", {150, 1100}).AddComponent<Label>();
    over.text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    over.size = {40, 80};
    over.fontSize = 60;
    over.minFontSize = 60;
    over.depth = 2;
    auto& status = Add("Status", {540, 500}).AddComponent<Label>();
    status.text = "waiting";
    status.size = {600, 100};

    Frames(60);
    const long partial = frontEnd.partialFrames();
    EXPECT_GT(partial, 0) << "the spinner alone redraws a region";
    const SDL_Rect region = frontEnd.lastRegion();
    EXPECT_LT(region.w * region.h * 4, kWidth * kHeight);
    EXPECT_EQ(DifferingPixels(), 0);

    // Something away from the spinner changes: that frame and the settling after it are whole.
    status.text = "found a rival";
    Frames(PartialFrame::kSettledFrames + 1);
    EXPECT_EQ(frontEnd.partialFrames(), partial);
    EXPECT_EQ(DifferingPixels(), 0);

    // A panel shrinking into place over the spinner, as a screen's entrance does, then settling.
    auto& panel = AddSprite("Panel", "ring", {540, 1100}, {300, 300});
    panel.depth = 3;
    for (float scale = 2.5f; scale > 1; scale -= 0.1f) {
        panel.gameObject().transform.localScale = {scale, scale, 1};
        Frames(1);
    }
    panel.gameObject().transform.localScale = {1, 1, 1};
    Frames(60);
    EXPECT_GT(frontEnd.partialFrames(), partial);
    EXPECT_EQ(DifferingPixels(), 0);
}
}  // namespace
