/*
 * Plays the tutorial that a newly registered player gets in place of the menu: paging through to
 * its end, leaving it early, and failing its drag exercise. RegisterToTheTutorial brings a fresh
 * device to the first page, DragAnchor performs the exercise, and Leave goes out through the
 * confirmation dialog. The results are read from the visible pages, the stored tutorial
 * preference, the game's log and the design events, which tell a first-time exit from a later one.
 */
#include <algorithm>

#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

// A fresh device registers and reaches the end of the sign-in, where the tutorial stands in for the menu.
void RegisterToTheTutorial(GameProcess& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }));
    // The tutorial waits under the registration, which the back key does not leave for it.
    ASSERT_TRUE(game.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    auto dialog = game.State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["text"], Localized("dialog_exit_game"));
    // Answering No returns to the registration with its field and button still usable, which the
    // next two commands rely on.
    ASSERT_TRUE(game.Tap("NoButton")["ok"]);
    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", "Zuz"}})["ok"]);
    ASSERT_TRUE(game.Tap("RegisterButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return ActiveSelf(game, "ShowWhenLoginGo"); }));
    ASSERT_TRUE(game.Shown("TutorialGo"));
    ASSERT_TRUE(game.Shown("GoalPage"));
    EXPECT_FALSE(game.Shown("MainMenuGo"));
    EXPECT_FALSE(game.Shown("RegisterPanel"));
}

// Leaves by the close control, or by the back key, which asks the same question.
void Leave(GameProcess& game, bool backKey = false) {
    // The ASSERT macros are built to stand in an if and else without braces. Both ways out meet in
    // the same dialog, so the checks below serve either one.
    if (backKey)
        ASSERT_TRUE(game.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    else
        ASSERT_TRUE(game.Tap("TutorialGoCloseButton")["ok"]);
    auto dialog = game.State()["dialog"];
    ASSERT_FALSE(dialog.is_null());
    EXPECT_EQ(dialog["mode"], "yesno");
    EXPECT_EQ(dialog["text"], Localized("dialog_exit_tuturial"));
    ASSERT_TRUE(game.Tap("YesButton")["ok"]);
    game.Step(1);
    EXPECT_FALSE(game.Shown("TutorialGo"));
    EXPECT_TRUE(game.Shown("MainMenuGo"));
}

// Presses the exercise's anchor and drags it dx world units sideways.
void DragAnchor(GameProcess& game, float dx) {
    // The anchor's position is read from the scene each time, so that the press lands on it
    // wherever the layout puts it.
    auto at = game.Find("WallPoint")["object"]["position"];
    // Only x changes during the drag: a positive dx pulls to the right and completes the exercise,
    // a negative one pulls to the left and does not.
    const float x = at[0], y = at[1];
    ASSERT_TRUE(game.Send({{"cmd", "drag"}, {"from", {x, y}}, {"to", {x + dx, y}}})["ok"]);
    game.Step(1);
}

}  // namespace

TEST(E2eMenuTutorial, AFirstSignInPagesThroughTheTutorialToTheMenuAndTheNextStartSkipsIt) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    // Lives longer than the block below, so the second process finds the preference that the first
    // one stored.
    TempDir device;
    {
        GameProcess game(Args(server), device.dataDir(), true);
        RegisterToTheTutorial(game);
        ASSERT_TRUE(game.Tap("GoalPageNextButton")["ok"]);
        ASSERT_TRUE(game.Tap("MovePageNextButton")["ok"]);
        ASSERT_TRUE(game.Shown("WallpointTutorial"));

        DragAnchor(game, 200);
        EXPECT_TRUE(game.Shown("WallDoneGo"));
        // The log line marks a completed drag; the test with the leftward drag checks that it is
        // absent.
        EXPECT_NE(game.LogText().find("on End"), std::string::npos);

        ASSERT_TRUE(game.Tap("WallPageNextButton")["ok"]);
        ASSERT_TRUE(game.Tap("PathPageNextButton")["ok"]);
        ASSERT_TRUE(game.Tap("TutorialEndButton")["ok"]);
        game.Step(1);
        EXPECT_FALSE(game.Shown("TutorialGo"));
        EXPECT_TRUE(game.Shown("MainMenuGo"));
        // The default of 0 makes a preference that was never written fail.
        EXPECT_EQ(Preferences(game).value("tutorial", 0), 1);
        // Five taps lead from the goal page to the end, and the events carry the steps 0 to 4.
        // Counting exactly one of each catches a skipped step as well as one reported twice.
        auto events = DesignEvents(game);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(std::count(events.begin(), events.end(), "Tutorial:Step:" + std::to_string(i)), 1) << i;
        EXPECT_EQ(game.Quit(), 0);
    }
    GameProcess again(Args(server), device.dataDir());
    ASSERT_TRUE(again.RunUntil([&] { return ActiveSelf(again, "ShowWhenLoginGo"); }));
    EXPECT_FALSE(again.Shown("TutorialGo"));
    EXPECT_TRUE(again.Shown("MainMenuGo"));
    EXPECT_EQ(again.Quit(), 0);
}

TEST(E2eMenuTutorial, LeavingEarlyIsAFirstTimeExitAndLeavingItOpenedFromTheSettingsIsAnother) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server), "", true);
    RegisterToTheTutorial(game);
    Leave(game);
    // Leaving early stores the same mark as finishing does.
    EXPECT_EQ(Preferences(game).value("tutorial", 0), 1);
    EXPECT_TRUE(HasEvent(game, "Tutorial:Exit:FirstTime"));

    // The second visit starts from the settings, in the same process and with the mark already
    // stored, so its exit counts as a later one.
    ASSERT_TRUE(game.Tap("SettingButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("SettingPanel"); }));
    ASSERT_TRUE(game.Tap("TutorialButton")["ok"]);
    game.Step(1);
    EXPECT_TRUE(game.Shown("TutorialGo"));
    EXPECT_TRUE(game.Shown("GoalPage"));
    EXPECT_FALSE(game.Shown("SettingPanel"));
    // This time by the back key, so the test covers both ways out.
    Leave(game, true);
    // Checks the last event and not just any, so the exit has to be the newest thing reported.
    EXPECT_EQ(DesignEvents(game).back(), "Tutorial:Exit:More");
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuTutorial, ADragReleasedLeftOfTheAnchorHidesItAndEndsNothing) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server), "", true);
    RegisterToTheTutorial(game);
    // Two pages come before the wall exercise, and the anchor can be dragged only from there.
    ASSERT_TRUE(game.Tap("GoalPageNextButton")["ok"]);
    ASSERT_TRUE(game.Tap("MovePageNextButton")["ok"]);
    DragAnchor(game, -200);
    // The anchor itself is switched off, while the done mark stays hidden and the log has no end
    // line, so the wrong drag is not taken for a finished one.
    EXPECT_FALSE(ActiveSelf(game, "WallPoint"));
    EXPECT_FALSE(game.Shown("WallDoneGo"));
    EXPECT_EQ(game.LogText().find("on End"), std::string::npos);
    EXPECT_EQ(game.Quit(), 0);
}
