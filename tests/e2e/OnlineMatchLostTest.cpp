// Two real game processes in a match when the server dies and comes back. Without the match (a fresh
// database): both games reconnect, ask for the match, are refused, tell their players and return to the
// menu, where the new server's sign-in and a new match work as on any first start. On its own database,
// even killed outright: both rejoin the match it kept and play goes on.
#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

bool Noticed(GameProcess& game) {
    const json dialog = game.State()["dialog"];
    return dialog.is_object() && dialog.value("text", "") == Localized("dialog_match_lost");
}

// Both register with the server, show the gold it gave them, and meet in a match.
void RegisterAndMeet(GameProcess& ava, GameProcess& bea, std::string& gold) {
    for (GameProcess* game : {&ava, &bea}) {
        ASSERT_NO_FATAL_FAILURE(Register(*game, game == &ava ? "Ava" : "Bea"));
        if (gold.empty()) gold = game->Text("GoldLabel");
        EXPECT_EQ(game->Text("GoldLabel"), gold);
        ASSERT_NO_FATAL_FAILURE(PickArena(*game, "match_2_1"));
    }
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return InMatch(ava) && InMatch(bea); }));
}

TEST(E2eOnlineMatchLost, AServerRestartedWithoutTheMatchSendsBothPlayersToTheMenu) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server), "", true);
    GameProcess bea(Args(server), "", true);
    std::string startGold;
    ASSERT_NO_FATAL_FAILURE(RegisterAndMeet(ava, bea, startGold));
    ASSERT_NE(std::to_string(Preferences(ava)["gold"].get<int>()), startGold) << "the fee is taken locally";

    ASSERT_TRUE(server.Restart()) << server.error();
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return Noticed(ava) && Noticed(bea); }));
    for (GameProcess* game : {&ava, &bea}) {
        EXPECT_NE(game->LogText().find("Send to Server: forceJoin / "), std::string::npos);
        EXPECT_TRUE(InMatch(*game)) << "the board stays until the player has read the notice";
        EXPECT_FALSE(game->Shown("WifiGo"));
        ASSERT_TRUE(game->Tap("OkButton")["ok"]);
    }
    // The new server has never seen these devices: each registers again, is shown the new server's gold
    // rather than what this device kept, and the two meet in a new match.
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return !InMatch(ava) && !InMatch(bea); }));
    EXPECT_TRUE(ava.State()["dialog"].is_null());
    ASSERT_NO_FATAL_FAILURE(RegisterAndMeet(ava, bea, startGold));
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

TEST(E2eOnlineMatchLost, AServerKilledMidMatchAndStartedOnItsDatabaseAgainLetsThePlayGoOn) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server), "", true);
    GameProcess bea(Args(server), "", true);
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));
    ASSERT_TRUE(StepPawn(*first, *second, {5, 1}, {5, 2}));
    auto pawn = [](GameProcess& game, int index) { return game.State()["pawns"][index]["cell"]; };
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return pawn(ava, 0) == json::array({5, 2}) && pawn(bea, 0) == json::array({5, 2});
    }));

    ASSERT_TRUE(server.Restart(SIGKILL)) << server.error();
    // Each game reconnects and is sent the match's log, which leaves its board as it was.
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return ava.LogText().find("] logs [") != std::string::npos &&
               bea.LogText().find("] logs [") != std::string::npos;
    }));
    ASSERT_TRUE(StepPawn(*second, *first, {5, 9}, {5, 8}));
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return pawn(ava, 1) == json::array({5, 8}) && pawn(bea, 1) == json::array({5, 8});
    }));
    for (GameProcess* game : {&ava, &bea}) {
        EXPECT_FALSE(Noticed(*game));
        EXPECT_EQ(pawn(*game, 0), json::array({5, 2}));
        EXPECT_TRUE(InMatch(*game));
    }
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

}  // namespace
