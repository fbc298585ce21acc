// The desktop window on SDL's "dummy" video driver (no display needed): where it opens, full screen on
// F11 and Alt+Enter, and no drawing while it cannot be seen.
#include <gtest/gtest.h>

#include <vector>

#include "FrontEndFixture.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "platform/sdl/WindowRenderer.h"

namespace {

// Names match exactly, case included: "Software" falls back to Auto just as "gpu" and the empty
// name do.
TEST(WindowRenderer, TheSettingForcesEitherRendererAndAnythingElseLeavesTheChoiceToTheMachine) {
    const struct {
        const char* name;
        RendererChoice choice;
    } cases[] = {{"software", RendererChoice::Software}, {"accelerated", RendererChoice::Accelerated},
                 {"auto", RendererChoice::Auto},         {"", RendererChoice::Auto},
                 {"Software", RendererChoice::Auto},     {"gpu", RendererChoice::Auto}};
    for (const auto& c : cases) EXPECT_EQ(RendererChoiceNamed(c.name), c.choice) << c.name;
}

// Input goes through SDL's own event queue, so the tests exercise the path from PumpEvents onwards
// instead of calling handlers directly.
class FrontEndWindow : public FrontEndFixture {
  protected:
    void OpenWindow(FrontEnd::Placement placement) {
        // SDL reads this variable when its video subsystem starts, so it has to be set before
        // Open; it is cleared afterwards so the choice does not outlast this call.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        FrontEnd::Options o;
        o.audio = false;
        o.assetsDir = assets_.string();
        o.placement = placement;
        ASSERT_TRUE(frontEnd.Open(o));
        unsetenv("SDL_VIDEODRIVER");
    }
    // Sends a key-down with no matching key-up, and pumps at once, so the effect can be checked on
    // the next line of a test.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
    }
    // Only the notice is queued; SDL's own window state does not change, so visible() has to
    // follow from the event.
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
    }
};

TEST_F(FrontEndWindow, TheLastPlacementIsUsedWhileItLiesOnADisplay) {
    OpenWindow({40, 30, 300, 520, false});
    EXPECT_EQ(frontEnd.placement(), (FrontEnd::Placement{40, 30, 300, 520, false}));
    frontEnd.Close();

    // Off every display (a monitor since unplugged), or too small to use: the window opens centred.
    for (FrontEnd::Placement gone :
         {FrontEnd::Placement{9000, 9000, 300, 520, false}, FrontEnd::Placement{40, 30, 20, 20, false}}) {
        OpenWindow(gone);
        const auto p = frontEnd.placement();
        // In the 20 by 20 case x = 40 does lie on the display, so a different x shows that the
        // size alone discards the whole placement.
        EXPECT_NE(p.x, gone.x);
        EXPECT_GE(p.width, 240);
        frontEnd.Close();
    }
}

TEST_F(FrontEndWindow, F11AndAltEnterToggleFullScreenAndTheWindowedPlacementIsKept) {
    OpenWindow({40, 30, 300, 520, false});
    auto& field = Add("Name", {540, 960}).AddComponent<InputField>();
    field.selected = true;
    int submitted = 0;
    field.onSubmit.Add([&](const std::string&) { ++submitted; });

    Key(SDLK_F11);
    EXPECT_TRUE(frontEnd.placement().fullscreen);
    Key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(frontEnd.placement().fullscreen);
    Key(SDLK_RETURN, KMOD_RALT);
    EXPECT_TRUE(frontEnd.placement().fullscreen);
    EXPECT_EQ(submitted, 0) << "Alt+Enter is the full screen key, not the field's Enter";
    // Read while full screen is on: the size must still be the windowed 300 by 520, not the
    // display's.
    auto p = frontEnd.placement();
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 520);
    Key(SDLK_F11);
    EXPECT_FALSE(frontEnd.placement().fullscreen);
    // Plain Enter does reach the field, which proves the zero count above came from the Alt key
    // and not from a field that never submits.
    Key(SDLK_RETURN);
    EXPECT_EQ(submitted, 1);
}

TEST_F(FrontEndWindow, NothingIsDrawnWhileTheWindowIsMinimisedOrHidden) {
    OpenWindow({});
    std::vector<std::string> warnings;
    auto previous = Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    // Drawing a sprite with no picture says so, once: a sign that a frame was drawn.
    auto& sprite = Add("Missing", {540, 960}).AddComponent<Sprite>();
    sprite.spriteName = "NoSuchPicture";
    sprite.size = {100, 100};
    for (SDL_WindowEventID hide : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        WindowEvent(hide);
        EXPECT_FALSE(frontEnd.visible());
        frontEnd.Render();
        EXPECT_TRUE(warnings.empty());
        // No Render follows while the window is shown again: it would use up the single warning
        // and spoil the check in the next round.
        WindowEvent(hide == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
        EXPECT_TRUE(frontEnd.visible());
    }
    frontEnd.Render();
    EXPECT_EQ(warnings.size(), 1u);
    // The sink holds a reference to the local list of warnings, so the previous one must be back
    // before the test returns.
    Log::SetSink(previous);
}

}  // namespace
