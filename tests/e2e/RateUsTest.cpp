// The rate-us prompt through the real game: shown at the sign-in after the third win, answered once.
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
        ASSERT_TRUE(SetWins(server, "Rater", 3));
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

}  // namespace
