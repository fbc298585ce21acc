// A window is drawn again only when its picture changes: the scene's fingerprint and the gate on it.
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/Widgets.h"
#include "platform/sdl/RedrawGate.h"
#include "platform/sdl/SceneDrawer.h"

namespace {

// A new fingerprint is worth three frames, the change itself and two more, so the fourth call with
// 1 is refused. Damage forces one frame without starting another settling period, as the refusal
// right after it shows.
TEST(FrontEndRedraw, GateDrawsChangesAndTwoSettlingFramesThenOnlyDamage) {
    RedrawGate gate;
    EXPECT_TRUE(gate.ShouldDraw(1, false)) << "the first frame";
    EXPECT_TRUE(gate.ShouldDraw(1, false));
    EXPECT_TRUE(gate.ShouldDraw(1, false));
    EXPECT_FALSE(gate.ShouldDraw(1, false));
    EXPECT_TRUE(gate.ShouldDraw(1, true)) << "an exposed window lost its picture";
    EXPECT_FALSE(gate.ShouldDraw(1, false));
    EXPECT_TRUE(gate.ShouldDraw(2, false));
}

class FrontEndFingerprint : public ::testing::Test {
  protected:
    // The scene root is shared by the whole process, so objects left by another test would enter
    // the fingerprint.
    void SetUp() override { SceneManager::Shutdown(); }
    void TearDown() override { SceneManager::Shutdown(); }
    size_t Look(long frame = 1) {
        return SceneDrawer::Look(ScreenMap::For(540, 960), {&SceneManager::Root()}, frame).hash;
    }
};

TEST_F(FrontEndFingerprint, FollowsWhatIsShownAndNothingElse) {
    SceneObject& o = SceneManager::Root().AddChild("Play");
    auto& sprite = o.AddComponent<Sprite>();
    sprite.spriteName = "Button";
    auto& button = o.AddComponent<Button>();
    SceneObject& t = SceneManager::Root().AddChild("Title");
    auto& label = t.AddComponent<Label>();
    label.SetText("Hello");
    SceneObject& c = SceneManager::Root().AddChild("Clock");
    auto& clock = c.AddComponent<ProgressBar>();
    clock.size = {400, 20};
    clock.value = 0.5f;

    const size_t before = Look();
    EXPECT_EQ(Look(2), before) << "frames alone change nothing";
    clock.value = 0.501f;  // 0.2 of the drawn 200 pixels
    EXPECT_EQ(Look(), before) << "less than a pixel of the clock";
    // The full bar is 200 pixels as drawn: 0.5 fills 100, 0.501 fills 100.2 and 0.51 fills 102, a
    // visible step.
    clock.value = 0.51f;
    EXPECT_NE(Look(), before);
    // Going back must give the old hash again, so it depends on the present state and not on the
    // path to it.
    clock.value = 0.5f;
    EXPECT_EQ(Look(), before);

    // Each undo is checked as well as each change. That proves the hash returns exactly, and it
    // lets every later case compare with the same starting value.
    auto changes = [&](const char* what, auto change, auto undo) {
        change();
        EXPECT_NE(Look(), before) << what;
        undo();
        EXPECT_EQ(Look(), before) << what;
    };
    changes(
        "text", [&] { label.SetText("Bye"); }, [&] { label.SetText("Hello"); });
    changes(
        "move", [&] { o.transform.localPosition.x = 30; }, [&] { o.transform.localPosition.x = 0; });
    // Pressing and disabling go through the button's methods; the test leaves the sprite's own
    // fields alone, yet the picture must count as changed.
    changes(
        "press", [&] { button.OnPress(true); }, [&] { button.OnPress(false); });
    changes(
        "disable", [&] { button.SetEnabled(false); }, [&] { button.SetEnabled(true); });
    changes(
        "hide", [&] { t.SetActive(false); }, [&] { t.SetActive(true); });
    changes(
        "colour", [&] { sprite.color.a = 0.5f; }, [&] { sprite.color.a = 1; });
    changes(
        "picture", [&] { sprite.spriteName = "Other"; }, [&] { sprite.spriteName = "Button"; });
}

}  // namespace
