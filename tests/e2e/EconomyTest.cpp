// The fortune wheel and the free-gold adverts through the real game against the dev server.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DevServer.h"
#include "GameProcess.h"
#include "MenuFlow.h"

namespace {

constexpr int WheelPrizes[] = {100, 250, 50, 500};

// The header's gold, read past its thousands separators.
int Gold(GameProcess& game) {
    std::string digits = "0";
    for (char c : game.Text("GoldLabel"))
        if (c != ',') digits += c;
    return std::stoi(digits);
}

// The prize under the pointer at the wheel picture's rotation: a sector is 45 degrees and the prizes
// repeat every four sectors.
int PrizeUnderPointer(GameProcess& game) {
    const double degrees = game.Find("BackPanel")["object"].value("rotation", 0.0);
    return static_cast<int>(((std::llround(degrees / 45) % 4) + 4) % 4);
}

// Steps game time (the wheel turns in game time) in slices until done() holds; false after maxSeconds of
// game time.
bool StepUntil(GameProcess& game, const std::function<bool()>& done, double maxSeconds) {
    for (double t = 0; t < maxSeconds; t += 0.5) {
        if (done()) return true;
        if (!game.Step(30).value("ok", false)) return false;
    }
    return done();
}

bool Spinning(GameProcess& game, double& lastRotation) {
    const double now = game.Find("BackPanel")["object"].value("rotation", 0.0);
    const bool moved = std::fabs(now - lastRotation) > 1e-3;
    lastRotation = now;
    return moved;
}

std::vector<nlohmann::json> ErrorEvents(const GameProcess& game) {
    std::vector<nlohmann::json> events;
    std::ifstream in(game.dataDir() + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "error") events.push_back(j);
    }
    return events;
}

TEST(E2eFortuneWheel, FreeSpinStopsOnTheClaimedPrizeThenOffersThePaidSpinUntilTheCountdownEnds) {
    auto options = MenuFlow::Options();
    // Long enough to outlast the turns (stepped in game time), short enough to wait for in real time.
    options.server["wheelSeconds"] = 12;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess game(MenuFlow::Args(server));
    MenuFlow::Register(game, "Wheeler");
    const int before = Gold(game);
    ASSERT_TRUE(game.Tap("FortuneButton")["ok"]);
    game.Step(1);
    ASSERT_EQ(game.Text("SpinButton/SpinLabel"), MenuFlow::Localized("ui_main_fortune_spin"));
    ASSERT_TRUE(game.Tap("SpinButton")["ok"]);

    double rotation = 0;
    ASSERT_TRUE(game.RunUntil([&] { return Spinning(game, rotation); }, 10)) << "the wheel turns";
    // The outward turn ends when the gold arrives.
    ASSERT_TRUE(StepUntil(
        game, [&] { return Gold(game) != before; }, 30));
    const int prize = PrizeUnderPointer(game);
    EXPECT_EQ(Gold(game), before + WheelPrizes[prize]) << "the server credited the prize under the pointer";

    // Home again, the paid spin and its countdown.
    const std::string paid = "3,000";
    ASSERT_TRUE(StepUntil(
        game, [&] { return game.Text("SpinButton/SpinLabel").find(paid) != std::string::npos; }, 30));
    EXPECT_EQ(PrizeUnderPointer(game), 0);
    EXPECT_TRUE(game.Shown("FortuneWheelPanel/TimerGo"));

    // The countdown runs out while the panel is open; the next showing offers the free spin again.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("FortuneWheelPanel/TimerGo"); }, 15));
    // The client's one-second ticks are not in phase with the server's clock: the client may reach zero
    // up to a second before the server does.
    game.Send({{"cmd", "run"}, {"seconds", 1.2}});
    ASSERT_TRUE(game.Tap("FortuneWheelPanelCloseButton")["ok"]);
    ASSERT_TRUE(game.Tap("FortuneButton")["ok"]);
    game.Step(1);
    EXPECT_EQ(game.Text("SpinButton/SpinLabel"), MenuFlow::Localized("ui_main_fortune_spin"));
    const int afterFirst = Gold(game);
    ASSERT_TRUE(game.Tap("SpinButton")["ok"]);
    ASSERT_TRUE(StepUntil(
        game, [&] { return Gold(game) != afterFirst; }, 30))
        << "the server agreed to a second spin";
    EXPECT_EQ(Gold(game), afterFirst + WheelPrizes[PrizeUnderPointer(game)]);
}

TEST(E2eFortuneWheel, PaidSpinIsBoughtOnTheStoreSheetAndThenTurns) {
    DevServer server(MenuFlow::Options());
    ASSERT_EQ(server.error(), "");
    // A phone market's build: the paid spin is sold on the store sheet.
    MenuFlow::TempDir dir;
    nlohmann::json settings = server.settings();
    settings["market"] = "CAFE_BAZAAR";
    const std::string settingsFile = dir.dataDir() + "/settings.json";
    std::ofstream(settingsFile) << settings.dump();
    GameProcess game({"--settings", settingsFile});
    MenuFlow::Register(game, "Buyer");
    ASSERT_TRUE(game.Tap("FortuneButton")["ok"]);
    game.Step(1);
    const int before = Gold(game);
    ASSERT_TRUE(game.Tap("SpinButton")["ok"]);
    ASSERT_TRUE(StepUntil(
        game, [&] { return game.Text("SpinButton/SpinLabel").find("3,000") != std::string::npos; }, 40));
    const int afterFree = Gold(game);
    ASSERT_GT(afterFree, before);

    ASSERT_TRUE(game.Tap("SpinButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("StoreSheet"); }, 10));
    ASSERT_TRUE(game.Tap("StoreBuyButton")["ok"]);
    ASSERT_TRUE(StepUntil(
        game, [&] { return Gold(game) != afterFree; }, 40))
        << "the paid spin turned";
    EXPECT_EQ(Gold(game), afterFree + WheelPrizes[PrizeUnderPointer(game)]);
}

TEST(E2eFreeCoin, ThreeWatchedAdvertsClaimTheRewardsInOrderAndAClosedOneClaimsNothing) {
    auto options = MenuFlow::Options();
    options.server["adPlaySeconds"] = 1;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess game(MenuFlow::Args(server));
    MenuFlow::Register(game, "Watcher");
    ASSERT_TRUE(game.Tap("FreeCoinButton")["ok"]);
    game.Step(1);
    int gold = Gold(game);

    // Closed before its end: no reward.
    ASSERT_TRUE(game.Tap("WatchButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("AdvertPanel"); }, 10));
    ASSERT_TRUE(game.Tap("AdvertCloseButton")["ok"]);
    game.Send({{"cmd", "run"}, {"seconds", 1.5}});
    EXPECT_EQ(Gold(game), gold);
    EXPECT_FALSE(game.Shown("FreeCoins/FreeCoin0/ClaimGo"));

    const int rewards[] = {50, 100, 150};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(game.Tap("WatchButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("AdvertPanel"); }, 10));
        ASSERT_TRUE(game.RunUntil([&] { return Gold(game) == gold + rewards[i]; }, 15));
        gold += rewards[i];
        ASSERT_TRUE(game.RunUntil(
            [&] { return game.Shown("FreeCoins/FreeCoin" + std::to_string(i) + "/ClaimGo"); }, 5));
        EXPECT_TRUE(game.Shown("FreeCoinPanel/TimerGo")) << "the first claim started the countdown";
    }
    // Every reward claimed: the button is disabled and counts down to the next ones.
    EXPECT_FALSE(game.Tap("WatchButton")["ok"]);
    game.Send({{"cmd", "run"}, {"seconds", 1.0}});
    EXPECT_FALSE(game.Shown("AdvertPanel"));
    EXPECT_EQ(Gold(game), gold);
    std::string next = MenuFlow::Localized("ui_free_coin_next");
    next.erase(next.find("{0}"));
    EXPECT_TRUE(game.Text("WatchButton/WatchLabel").starts_with(next)) << game.Text("WatchButton/WatchLabel");
}

TEST(E2eFreeCoin, EachAdvertNetworkErrorSendsOneCriticalEvent) {
    for (const char* outcome : {"No Ad Available", "No Network", "Expiring"}) {
        SCOPED_TRACE(outcome);
        auto options = MenuFlow::Options();
        options.server["adNetwork"] = outcome;
        DevServer server(options);
        ASSERT_EQ(server.error(), "");
        GameProcess game(MenuFlow::Args(server));
        MenuFlow::Register(game, "Unlucky");
        const int gold = Gold(game);
        ASSERT_TRUE(game.Tap("FreeCoinButton")["ok"]);
        game.Step(1);
        ASSERT_TRUE(game.Tap("WatchButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return !ErrorEvents(game).empty(); }, 10));
        game.Send({{"cmd", "run"}, {"seconds", 0.5}});
        auto events = ErrorEvents(game);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].value("severity", ""), "critical");
        EXPECT_EQ(events[0].value("message", ""), std::string("ad: ") + outcome);
        EXPECT_FALSE(game.Shown("AdvertPanel"));
        EXPECT_EQ(Gold(game), gold);
    }
}

}  // namespace
