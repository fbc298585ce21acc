#include <gtest/gtest.h>

#include <fstream>

#include "GameProcess.h"
#include "MenuFlow.h"

using nlohmann::json;

namespace {

json Cell(int x, int y) {
    return json::array({x, y});
}

std::string Localized(const std::string& key) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/fa.json");
    auto table = json::parse(in, nullptr, false);
    return table.is_object() && table.contains(key) ? table[key].get<std::string>() : key;
}

// One offline match played through the real program's input path: taps on pawns and offered tiles,
// the add-wall buttons and drags from wall points.
class OfflinePlay {
  public:
    struct Vector {
        int x, y;
    };
    GameProcess game{{"--offline-match"}};

    json State() { return game.State(); }

    // Taps the pawn on `from`, checks that `to` is offered, taps it and lets the glide end.
    void Move(Vector from, Vector to) {
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", from.x}, {"y", from.y}})["ok"]);
        json offered = State()["availableTiles"];
        ASSERT_NE(std::find(offered.begin(), offered.end(), Cell(to.x, to.y)), offered.end())
            << "(" << to.x << ", " << to.y << ") not offered among " << offered;
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", to.x}, {"y", to.y}})["ok"]);
        game.Step(40);
        ASSERT_EQ(PawnAt(to), true) << "no pawn on (" << to.x << ", " << to.y << ") ";
    }

    // Presses the side's add-wall button and drags from the wall point at `corner`.
    void Wall(const char* button, Vector corner, const char* dir) {
        ASSERT_TRUE(game.Send({{"cmd", "tap"}, {"path", button}})["ok"]) << button;
        game.Step(1);
        ASSERT_TRUE(game.Send({{"cmd", "dragWall"}, {"x", corner.x}, {"y", corner.y}, {"dir", dir}})["ok"]);
        game.Step(10);
    }

    bool PawnAt(Vector cell) {
        json state = State();
        for (auto& p : state["pawns"])
            if (p["cell"] == Cell(cell.x, cell.y)) return true;
        return false;
    }
};

using V = OfflinePlay::Vector;

}  // namespace

TEST(E2eOfflineMatch, PlaysToTheEndThroughTheInputPath) {
    OfflinePlay play;
    GameProcess& game = play.game;
    game.Step(2);
    ASSERT_EQ(play.State()["turnType"], "RIVAL");

    // The pawns walk toward each other; pawn 0 jumps straight over pawn 1.
    play.Move({5, 9}, {5, 8});
    play.Move({5, 1}, {5, 2});
    play.Move({5, 8}, {5, 7});
    play.Move({5, 2}, {5, 3});
    play.Move({5, 7}, {5, 6});
    play.Move({5, 3}, {5, 4});
    play.Move({5, 6}, {5, 5});
    play.Move({5, 4}, {5, 6});
    EXPECT_EQ(play.State()["turnNumber"], 9);

    // A wall behind pawn 0 turns pawn 1's jump into side-steps.
    play.Wall("RivalWallButtonOffline", {4, 6}, "RIGHT");
    json s = play.State();
    ASSERT_EQ(s["walls"].size(), 73u);
    EXPECT_EQ(s["walls"][72]["cell"], Cell(5, 6));
    EXPECT_EQ(s["walls"][72]["type"], "HORIZONTAL");
    EXPECT_EQ(s["rivalWallCount"], 1);
    play.Wall("PlayerWallButtonOffline", {1, 8}, "RIGHT");
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 5}})["ok"]);
    json offered = play.State()["availableTiles"];
    EXPECT_EQ(offered, json::array({Cell(6, 6), Cell(4, 6), Cell(5, 4), Cell(6, 5), Cell(4, 5)}));
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 6}, {"y", 6}})["ok"]);
    game.Step(40);
    ASSERT_TRUE(play.PawnAt({6, 6}));

    // Pawn 0 fences off its goal row, keeping one pocket open, while pawn 1 walks down and waits on row 2.
    play.Wall("PlayerWallButtonOffline", {3, 8}, "RIGHT");
    play.Move({6, 6}, {6, 5});
    play.Wall("PlayerWallButtonOffline", {5, 8}, "RIGHT");
    play.Move({6, 5}, {6, 4});
    play.Wall("PlayerWallButtonOffline", {7, 8}, "RIGHT");
    play.Move({6, 4}, {6, 3});
    play.Wall("PlayerWallButtonOffline", {1, 7}, "UP");
    play.Move({6, 3}, {6, 2});
    ASSERT_EQ(play.State()["playerWallCount"], 5);

    // Closing the pocket would leave pawn 0 no way to its goal row: the wall is taken away, the turn stays.
    int turn = play.State()["turnNumber"];
    play.Wall("PlayerWallButtonOffline", {0, 7}, "RIGHT");
    s = play.State();
    EXPECT_EQ(s["walls"].size(), 72u + 6u);
    EXPECT_EQ(s["turnNumber"], turn);
    EXPECT_EQ(s["turnType"], "PLAYER");
    EXPECT_EQ(s["playerWallCount"], 5);

    // Five more walls use up pawn 0's ten; pawn 1 steps sideways between them.
    const V corners[] = {{1, 2}, {1, 4}, {3, 2}, {3, 4}, {3, 0}};
    V rival{6, 2};
    for (const V& corner : corners) {
        play.Wall("PlayerWallButtonOffline", corner, "UP");
        V next{rival.x == 6 ? 7 : 6, 2};
        play.Move(rival, next);
        rival = next;
    }
    s = play.State();
    EXPECT_EQ(s["playerWallCount"], 10);
    EXPECT_EQ(s["turnType"], "PLAYER");
    json button = game.Send({{"cmd", "find"}, {"path", "PlayerWallButtonOffline"}});
    bool enabled = true;
    for (auto& w : button["object"]["widgets"])
        if (w["type"] == "Button") enabled = w["enabled"];
    EXPECT_FALSE(enabled);
    json label = game.Send({{"cmd", "find"}, {"path", "PlayerWallLabelOffline"}});
    EXPECT_EQ(label["object"]["widgets"][0]["text"], Localized("ui_end_wall"));
    EXPECT_FALSE(game.Send({{"cmd", "tap"}, {"path", "PlayerWallButtonOffline"}})["ok"]);

    // Pawn 0 moves; pawn 1 steps onto its goal row and wins.
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 6}})["ok"]);
    offered = play.State()["availableTiles"];
    ASSERT_FALSE(offered.empty());
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", offered[0][0]}, {"y", offered[0][1]}})["ok"]);
    game.Step(40);
    EXPECT_EQ(play.State()["endPanel"], nullptr);
    play.Move(rival, {rival.x, 1});
    s = play.State();
    EXPECT_EQ(s["endPanel"], json({{"won", "RIVAL"}}));
    EXPECT_EQ(MenuFlow::EndTitles(game), std::vector<std::string>{"OfflineLoseGo"});
    EXPECT_EQ(game.Quit(), 0);
}

// The pictures' drawing depth of a pawn's back sprite.
int Depth(GameProcess& game, const std::string& piece) {
    const json found = game.Find(piece);
    return found["object"]["widgets"][0]["depth"];
}

TEST(E2eOfflineMatch, AJumpingPawnIsDrawnAboveThePawnItPassesOver) {
    OfflinePlay play;
    GameProcess& game = play.game;
    game.Step(2);
    for (auto [from, to] : {std::pair{V{5, 9}, V{5, 8}},
                            {V{5, 1}, V{5, 2}},
                            {V{5, 8}, V{5, 7}},
                            {V{5, 2}, V{5, 3}},
                            {V{5, 7}, V{5, 6}},
                            {V{5, 3}, V{5, 4}},
                            {V{5, 6}, V{5, 5}}})
        play.Move(from, to);
    EXPECT_EQ(Depth(game, "Piece0"), Depth(game, "Piece1"));
    const bool firstJumps = play.State()["pawns"][0]["cell"] == Cell(5, 4);
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 4}})["ok"]);
    ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 6}})["ok"]);
    game.Step(15);
    const std::string jumper = firstJumps ? "Piece0" : "Piece1", other = firstJumps ? "Piece1" : "Piece0";
    EXPECT_GT(Depth(game, jumper), Depth(game, other)) << "mid-jump";
    game.Step(30);
    ASSERT_TRUE(play.PawnAt({5, 6}));
    EXPECT_EQ(Depth(game, jumper), Depth(game, other)) << "landed";
}

// The give-up button on the board asks what the back key asks: "no" plays on, "yes" leaves the match.
TEST(E2eOfflineMatch, TheBackKeyAndTheGiveUpButtonAskToSurrender) {
    struct Way {
        const char* name;
        json command;
    };
    const Way ways[] = {{"back key", {{"cmd", "key"}, {"name", "back"}}},
                        {"give-up button", {{"cmd", "tap"}, {"path", "SurrenderButtonOffline"}}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameProcess game({"--offline-match"});
        game.Step(2);
        EXPECT_EQ(game.State()["dialog"], nullptr);
        EXPECT_TRUE(game.Shown("SurrenderButtonOffline"));
        EXPECT_FALSE(game.Shown("SurrenderButton")) << "the online layout's own";
        for (bool yes : {false, true}) {
            ASSERT_TRUE(game.Send(way.command)["ok"]);
            game.Step(1);
            json dialog = game.State()["dialog"];
            ASSERT_TRUE(dialog.is_object()) << dialog;
            EXPECT_EQ(dialog["mode"], "yesno");
            EXPECT_EQ(dialog["text"], Localized("ui_dialog_draw"));
            ASSERT_TRUE(game.Tap(yes ? "YesButton" : "NoButton")["ok"]);
            game.Step(3);
            EXPECT_TRUE(game.State()["dialog"].is_null());
            EXPECT_EQ(MenuFlow::InMatch(game), !yes);
        }
        EXPECT_EQ(game.Quit(), 0);
    }
}
