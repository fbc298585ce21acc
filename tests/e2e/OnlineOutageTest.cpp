// Two real game processes in a match while the server is away for longer than the search would wait for
// it: the lost-connection mark stays up for the whole outage, the board offers the player on turn nothing,
// and once the server is back on its database both rejoin and play on.
#include <chrono>

#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

json Pawn(GameProcess& game, int index) {
    return game.State()["pawns"][index]["cell"];
}

void PlayThroughOutage(std::chrono::seconds outage) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server), "", true);
    GameProcess bea(Args(server), "", true);
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));
    ASSERT_TRUE(StepPawn(*first, *second, {5, 1}, {5, 2}));
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return Pawn(ava, 0) == json::array({5, 2}) && Pawn(bea, 0) == json::array({5, 2});
    }));
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return second->State()["lockGame"] == false; }));

    server.Stop(SIGKILL);
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return ava.Shown("WifiGo") && bea.Shown("WifiGo"); }));
    const auto back = std::chrono::steady_clock::now() + outage;
    bool tried = false;
    while (std::chrono::steady_clock::now() < back) {
        for (GameProcess* game : {&ava, &bea})
            ASSERT_TRUE(game->Send({{"cmd", "run"}, {"seconds", 0.25}})["ok"]);
        ASSERT_TRUE(ava.Shown("WifiGo") && bea.Shown("WifiGo")) << "the mark went while the server was away";
        ASSERT_TRUE(InMatch(ava) && InMatch(bea)) << "a game left the match during the outage";
        if (!tried) {
            // The player on turn taps their pawn: nothing is offered, and the notice says why.
            ASSERT_TRUE(second->Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 9}})["ok"]);
            EXPECT_TRUE(second->State()["availableTiles"].empty());
            EXPECT_EQ(second->Text("InfoLabel"), Localized("dialog_wait_for_connection"));
            tried = true;
        }
    }

    ASSERT_TRUE(server.Restart()) << server.error();
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return ava.LogText().find("] logs [") != std::string::npos &&
               bea.LogText().find("] logs [") != std::string::npos;
    }));
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return !ava.Shown("WifiGo") && !bea.Shown("WifiGo"); }));
    ASSERT_TRUE(StepPawn(*second, *first, {5, 9}, {5, 8}));
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return Pawn(ava, 1) == json::array({5, 8}) && Pawn(bea, 1) == json::array({5, 8});
    }));
    ASSERT_TRUE(StepPawn(*first, *second, {5, 2}, {5, 3}));
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return Pawn(ava, 0) == json::array({5, 3}) && Pawn(bea, 0) == json::array({5, 3});
    }));
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

TEST(E2eOnlineOutage, AMatchOutlivesAServerAwayFor25Seconds) {
    PlayThroughOutage(std::chrono::seconds(25));
}

TEST(E2eOnlineOutage, AMatchOutlivesAServerAwayFor60Seconds) {
    PlayThroughOutage(std::chrono::seconds(60));
}

}  // namespace
