// A match against the computer, opened from the menu's offline entry and played through the real
// program's input path: the computer opens, answers each of the player's moves through the match's own
// operations, never lets the player act for it, and the match ends on the offline end panel without
// gold.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

// Steps frames until the player has the turn or the match is over, then lets the computer's pawn end its
// glide; the computer thinks on a thread of its own, in real time.
bool WaitForPlayersTurn(GameProcess& game) {
    const bool turned = game.RunUntil([&] {
        game.Step(10);
        const json state = game.State();
        return state["turnType"] == "PLAYER" || !state["endPanel"].is_null();
    });
    game.Step(40);
    return turned;
}

json PawnCell(GameProcess& game, int pawn) {
    return game.State()["pawns"][pawn]["cell"];
}

TEST(E2eComputerMatch, OpenedFromTheOfflineEntryAndPlayedToTheEndWithoutGold) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Ava");
    const std::string gold = game.Text("GoldLabel");

    ASSERT_TRUE(game.Tap("OfflineMatchButton")["ok"]);
    ASSERT_TRUE(game.Shown("OfflineMatchPanel"));
    ASSERT_TRUE(game.Tap("MediumButton")["ok"]);
    game.Step(2);
    ASSERT_TRUE(InMatch(game));
    json state = game.State();
    EXPECT_EQ(state["online"], false);
    // The computer plays pawn 1, which opens an offline match.
    ASSERT_EQ(state["turnType"], "RIVAL");
    EXPECT_TRUE(HasEvent(game, "match:computer:medium"));

    // The computer's side takes no input from the player: its pawn offers nothing, its wall button
    // takes no press.
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 9}})["ok"]);
    EXPECT_TRUE(game.State()["availableTiles"].empty());
    EXPECT_FALSE(game.Tap("RivalWallButtonOffline")["ok"]);

    int playerMoves = 0;
    for (; playerMoves < 150; ++playerMoves) {
        ASSERT_TRUE(WaitForPlayersTurn(game));
        state = game.State();
        if (!state["endPanel"].is_null()) break;
        // The player walks toward row 9 by the offered tile that gets furthest up.
        const json from = PawnCell(game, 0);
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", from[0]}, {"y", from[1]}})["ok"]);
        const json offered = game.State()["availableTiles"];
        ASSERT_FALSE(offered.empty());
        json to = offered[0];
        for (const json& cell : offered)
            if (cell[1] > to[1]) to = cell;
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", to[0]}, {"y", to[1]}})["ok"]);
        game.Step(40);
        if (!game.State()["endPanel"].is_null()) break;
        // The computer answers the move: the turn came back to the player or the match ended.
        ASSERT_EQ(game.State()["turnType"], "RIVAL");
    }
    ASSERT_TRUE(game.RunUntil([&] { return !game.State()["endPanel"].is_null(); }));
    EXPECT_GT(playerMoves, 2);
    const std::vector<std::string> titles = EndTitles(game);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_TRUE(titles[0] == "OfflineWinGo" || titles[0] == "OfflineLoseGo") << titles[0];

    // Back in the menu the gold is what it was.
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("EndMatchOk")["ok"] == true; }));
    // The scene is loaded again: the menu's part of the old one still stands until then.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("MatchGo"); }));
    WaitForMenu(game);
    EXPECT_EQ(game.Text("GoldLabel"), gold);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
