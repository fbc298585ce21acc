// The rate-us prompt through the real game: shown at the sign-in after the third win, answered once, and
// after the new-level notice when that win also brings a level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DevServer.h"
#include "DevServerAdmin.h"
#include "GameProcess.h"
#include "MenuFlow.h"

namespace {

TEST(E2eRateUs, ThirdWinBringsThePromptAndTheAnswerIsFinal) {
    struct Case {
        int stars;
        bool market;
    };
    for (auto [stars, market] : {Case{4, true}, Case{2, false}}) {
        SCOPED_TRACE(stars);
        DevServer server(MenuFlow::Options(true));
        ASSERT_EQ(server.error(), "");
        MenuFlow::TempDir device;
        {
            GameProcess game(MenuFlow::Args(server), device.dataDir());
            MenuFlow::Register(game, "Rater");
            EXPECT_FALSE(game.Shown("RateUsGo")) << "no wins yet";
            game.Quit();
        }
        ASSERT_TRUE(SetStanding(server, "Rater", {{"win", 3}}));
        {
            GameProcess game(MenuFlow::Args(server), device.dataDir(), true);
            MenuFlow::WaitForMenu(game);
            ASSERT_TRUE(game.Shown("RateUsGo"));
            ASSERT_TRUE(game.Tap("Star" + std::to_string(stars))["ok"]);
            game.Step(40);
            ASSERT_TRUE(game.Tap("SubmitButton")["ok"]);
            game.Step(2);
            EXPECT_FALSE(game.Shown("RateUsGo"));
            const std::string page = server.settings().value("marketPage", "");
            // Headless, the link opener only logs the address it was handed.
            EXPECT_EQ(game.LogText().find("no link handler for " + page) != std::string::npos, market);
            EXPECT_EQ(game.Shown("InfoPanelGo"), !market);
            game.Quit();
        }
        GameProcess again(MenuFlow::Args(server), device.dataDir());
        MenuFlow::WaitForMenu(again);
        again.Step(5);
        EXPECT_FALSE(again.Shown("RateUsGo")) << "never again";
    }
}

// Ava's third win, by Bea's surrender, takes her from 60 experience past level 2's 100: back in the menu
// the notice comes first and the prompt only once it is closed, never the two over each other.
TEST(E2eRateUs, AThirdWinThatIsANewLevelShowsTheNoticeAndThenThePrompt) {
    DevServer server(MenuFlow::Options(true));
    ASSERT_EQ(server.error(), "");
    GameProcess ava(MenuFlow::Args(server));
    GameProcess bea(MenuFlow::Args(server));
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MenuFlow::MeetInArena(ava, bea, "match_2_1", first, second));
    ASSERT_TRUE(SetStanding(server, "Ava", {{"win", 2}, {"xp", 60}}));

    ASSERT_TRUE(bea.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_TRUE(bea.Tap("YesButton")["ok"]);
    ASSERT_TRUE(MenuFlow::RunBoth(ava, bea, [&] { return !ava.State()["endPanel"].is_null(); }));
    ASSERT_EQ(ava.State()["endPanel"]["won"], "PLAYER");
    ASSERT_TRUE(MenuFlow::RunBoth(ava, bea, [&] { return ava.Tap("EndMatchOk")["ok"] == true; }));

    ASSERT_TRUE(ava.RunUntil([&] { return ava.Shown("NewLevelGo"); }));
    EXPECT_EQ(ava.Text("NewLevelLabel"), "2");
    // The prompt's condition holds from the same sign-in; it waits however long the notice stays.
    ava.Step(240);
    EXPECT_TRUE(ava.Shown("NewLevelGo"));
    EXPECT_FALSE(ava.Shown("RateUsGo"));
    ASSERT_TRUE(ava.Tap("NewLevelCloseButton")["ok"]);
    ava.Step(2);
    EXPECT_FALSE(ava.Shown("NewLevelGo"));
    EXPECT_TRUE(ava.Shown("RateUsGo"));
    ASSERT_TRUE(ava.Tap("RateUsGoCloseButton")["ok"]);
    ava.Step(2);
    EXPECT_FALSE(ava.Shown("RateUsGo"));
    EXPECT_FALSE(ava.Shown("NewLevelGo"));
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

}  // namespace
