// Two real game processes in a match when the server dies and comes back without it (a fresh database):
// both games reconnect, ask for the match, are refused, tell their players and return to the menu, where
// the new server's sign-in and a new match work as on any first start.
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

}  // namespace
