// Whole online matches between two real games on the dev server: one played to the goal (a straight jump,
// walls of both sides, a wall that would shut a pawn in kept back, chat in the right bubbles, the end panel
// with the arena's rewards) and then replayed from the history at each speed; one won by the rival's three
// time-outs in a row.
#include <cmath>
#include <cstdio>

#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

constexpr const char* kArena = "match_2_1";
// The automation's frames are this long in game time.
constexpr double kFrameSeconds = 1.0 / 60;

using Cell = std::pair<int, int>;

json TapCell(GameProcess& game, Cell cell) {
    return game.Send({{"cmd", "tapCell"}, {"x", cell.first}, {"y", cell.second}});
}

json CellJson(Cell cell) {
    return json::array({cell.first, cell.second});
}

// The arena's rewards as the dev server's catalogue seeds them.
json CatalogueArena(const std::string& name) {
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) +
                                "/server' && node -e \"process.stdout.write(JSON.stringify("
                                "require('./src/catalog.js').MATCHES))\"";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
        pclose(pipe);
    }
    for (const json& arena : json::parse(text, nullptr, false))
        if (arena.is_object() && arena.value("matchName", "") == name) return arena;
    return nullptr;
}

std::string Filled(const std::string& key, int value) {
    std::string text = Localized(key);
    const auto slot = text.find("{0}");
    if (slot != std::string::npos) text.replace(slot, 3, std::to_string(value));
    return text;
}

class E2eOnlineMatchMore : public ::testing::Test {
  protected:
    // Both register, pick the arena and meet in the match; `first` plays pawn 0 and opens.
    void StartMatch() {
        ASSERT_EQ(server->error(), "");
        ASSERT_NO_FATAL_FAILURE(MeetInArena(*ava, *bea, kArena, first, second));
    }

    void Launch(DevServer::Options options) {
        server = std::make_unique<DevServer>(options);
        ava = std::make_unique<GameProcess>(Args(*server));
        bea = std::make_unique<GameProcess>(Args(*server));
    }

    GameProcess& Other(GameProcess& game) { return &game == first ? *second : *first; }
    // The name the game's player registered under.
    std::string Name(const GameProcess& game) const { return &game == ava.get() ? "Ava" : "Bea"; }

    bool Run(const std::function<bool()>& done) { return RunBoth(*first, *second, done); }

    // Until it is the side's turn and its board takes input again.
    void WaitForTurn(GameProcess& game) {
        ASSERT_TRUE(Run([&] {
            auto state = game.State();
            return state["turnType"] == "PLAYER" && state["lockGame"] == false;
        }));
    }

    // The side taps its pawn and then the target, which must be offered; both boards show the move.
    void Move(GameProcess& game, Cell from, Cell to) {
        const int pawn = &game == first ? 0 : 1;
        WaitForTurn(game);
        ASSERT_TRUE(Run([&] {
            TapCell(game, from);
            return !game.State()["availableTiles"].empty();
        }));
        const json offered = game.State()["availableTiles"];
        ASSERT_NE(std::find(offered.begin(), offered.end(), CellJson(to)), offered.end()) << offered.dump();
        ASSERT_TRUE(TapCell(game, to)["ok"]);
        for (GameProcess* board : {first, second})
            ASSERT_TRUE(Run([&] { return board->State()["pawns"][pawn]["cell"] == CellJson(to); }));
    }

    // The side drags a wall from a wall point, without waiting for anything to come of it.
    void DragWall(GameProcess& game, Cell point, const char* dir) {
        WaitForTurn(game);
        ASSERT_TRUE(game.Tap("AddWallGo")["ok"]);
        ASSERT_TRUE(
            game.Send({{"cmd", "dragWall"}, {"x", point.first}, {"y", point.second}, {"dir", dir}})["ok"]);
    }

    // A wall both boards take, as their last one.
    void Wall(GameProcess& game, Cell point, const char* dir, const json& expected) {
        const size_t walls = game.State()["walls"].size();
        DragWall(game, point, dir);
        for (GameProcess* board : {first, second})
            ASSERT_TRUE(Run([&] { return board->State()["walls"].size() == walls + 1; }));
        for (GameProcess* board : {first, second}) {
            const json last = board->State()["walls"].back();
            EXPECT_EQ(last["cell"], expected["cell"]);
            EXPECT_EQ(last["type"], expected["type"]);
        }
    }

    void Chat(GameProcess& game, const std::string& phrase) {
        ASSERT_TRUE(game.Tap("ChatButton")["ok"]);
        ASSERT_TRUE(game.Shown("ChatPanel"));
        ASSERT_TRUE(game.Tap(phrase)["ok"]);
        EXPECT_FALSE(game.Shown("ChatPanel"));
    }

    bool Bubble(GameProcess& game, const std::string& bubble, const std::string& phrase) {
        return game.Shown(bubble) && game.Text(bubble + "/ChatLabel") == Localized(phrase);
    }

    // Back in the menu, opens the newest match of the history and steps frames until the replay runs;
    // the speed button is tapped `taps` times at once. Returns the replay's frames until its end.
    int ReplayNewest(GameProcess& game, int taps) {
        if (!OpenNewestReplay(game)) return -1;
        for (int i = 0; i < 60 && !(InMatch(game) && game.Shown("SpeedUp")); ++i) game.Step(1);
        if (game.State()["replay"] != true) return -1;
        // The button's label is set up on the frame after it shows.
        game.Step(1);
        EXPECT_FALSE(game.Shown("ChatButton"));  // nobody to talk to in a replay
        int frames = 1;
        for (int i = 0; i < taps; ++i) EXPECT_TRUE(game.Tap("SpeedUp")["ok"]);
        for (; frames < 60 * 60 && !game.Shown("EndReplay"); frames += 3) game.Step(3);
        return game.Shown("EndReplay") ? frames : -1;
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<GameProcess> ava;
    std::unique_ptr<GameProcess> bea;
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
};

json WallAt(int x, int y, const char* type) {
    return {{"cell", json::array({x, y})}, {"type", type}};
}

// Pawn 0 (first) walks up column 5 and jumps its rival at the top to reach row 9; the rival walls its own
// corner at the top, and the wall that would close it in is kept back on the first device.
TEST_F(E2eOnlineMatchMore, PlayedToTheGoalAndReplayedAtEachSpeed) {
    Launch(Options());
    StartMatch();
    const json arena = CatalogueArena(kArena);
    ASSERT_TRUE(arena.is_object()) << "no " << kArena << " in the catalogue";

    // Chat is not bound to turns; each phrase comes back to its sender too.
    Chat(*second, "chat_hello");
    Chat(*first, "chat_good_luck");
    ASSERT_TRUE(Run([&] {
        return Bubble(*second, "PlayerChat", "chat_hello") && Bubble(*first, "RivalChat", "chat_hello") &&
               Bubble(*first, "PlayerChat", "chat_good_luck") &&
               Bubble(*second, "RivalChat", "chat_good_luck");
    }));
    // Each bubble stands by its sender's portrait, its tail over it, and goes after a few seconds.
    for (GameProcess* game : {first, second}) {
        for (const auto& [bubble, portrait] :
             {std::pair{"PlayerChat", "PlayerOneAvatar"}, std::pair{"RivalChat", "PlayerTwoAvatar"}}) {
            SCOPED_TRACE(bubble);
            const json at = game->Find(bubble)["object"]["position"];
            const json by = game->Find(portrait)["object"]["position"];
            EXPECT_LT(std::abs(at[0].get<double>() - by[0].get<double>()), 90);
            EXPECT_LT(std::abs(at[1].get<double>() - by[1].get<double>()), 200);
        }
    }
    ASSERT_TRUE(first->Step(static_cast<int>(5 / kFrameSeconds))["ok"]);
    EXPECT_FALSE(first->Shown("PlayerChat"));
    EXPECT_FALSE(first->Shown("RivalChat"));

    Move(*first, {5, 1}, {5, 2});
    Wall(*second, {4, 7}, "UP", WallAt(4, 8, "VERTICAL"));
    Move(*first, {5, 2}, {5, 3});
    Wall(*second, {5, 7}, "UP", WallAt(5, 8, "VERTICAL"));

    // A wall under the rival's corridor would leave its pawn no way: not sent, the turn stays here.
    WaitForTurn(*first);
    const json before = first->State();
    DragWall(*first, {4, 7}, "RIGHT");
    json after = first->State();
    EXPECT_EQ(after["walls"], before["walls"]);
    EXPECT_EQ(after["turnNumber"], before["turnNumber"]);
    EXPECT_EQ(after["turnType"], "PLAYER");
    EXPECT_EQ(after["lockGame"], false);
    // Had it gone out, the server would have passed the turn and dropped this wall as out of turn.
    Wall(*first, {1, 5}, "RIGHT", WallAt(2, 5, "HORIZONTAL"));
    for (GameProcess* board : {first, second}) {
        const json state = board->State();
        for (const json& wall : state["walls"])
            EXPECT_NE(wall["cell"], json::array({5, 7})) << "the shutting wall reached a board";
    }
    EXPECT_EQ(first->State()["playerWallCount"], 1);
    EXPECT_EQ(second->State()["playerWallCount"], 2);

    Move(*second, {5, 9}, {5, 8});
    Move(*first, {5, 3}, {5, 4});
    Move(*second, {5, 8}, {5, 9});
    Move(*first, {5, 4}, {5, 5});
    Move(*second, {5, 9}, {5, 8});
    Move(*first, {5, 5}, {5, 6});
    Move(*second, {5, 8}, {5, 9});
    Move(*first, {5, 6}, {5, 7});
    Move(*second, {5, 9}, {5, 8});
    // A phrase said just before the end goes with the match's end.
    Chat(*second, "chat_well_played");
    ASSERT_TRUE(Run([&] { return Bubble(*first, "RivalChat", "chat_well_played"); }));
    // Straight over the rival onto the goal row.
    Move(*first, {5, 7}, {5, 9});

    for (GameProcess* game : {first, second})
        ASSERT_TRUE(Run([&] { return !game->State()["endPanel"].is_null(); }));
    EXPECT_EQ(first->State()["endPanel"]["won"], "PLAYER");
    EXPECT_EQ(second->State()["endPanel"]["won"], "RIVAL");
    EXPECT_FALSE(first->Shown("RivalChat"));
    EXPECT_FALSE(second->Shown("PlayerChat"));
    EXPECT_TRUE(first->Shown("WinGo"));
    EXPECT_TRUE(second->Shown("LoseGo"));
    EXPECT_EQ(first->Text("XpLabel"), Filled("ui_add", arena["winXp"].get<int>()));
    EXPECT_EQ(first->Text("CoinLebel"), Filled("ui_add", arena["winGold"].get<int>()));
    EXPECT_EQ(second->Text("XpLabel"), Filled("ui_add", arena["loseXp"].get<int>()));
    EXPECT_EQ(second->Text("CoinLebel"), Filled("ui_add", arena["loseGold"].get<int>()));
    const json live = first->State();
    // The same cells and goal rows; the side ids differ, since each device knows its rival by a pseudonym.
    const auto places = [](json pawns) {
        for (auto& p : pawns) p.erase("deviceId");
        return pawns;
    };
    EXPECT_EQ(places(live["pawns"]), places(second->State()["pawns"]));
    EXPECT_EQ(live["walls"], second->State()["walls"]);
    const int ticks = live["turnNumber"];
    EXPECT_EQ(ticks, 15);

    // Each speed: the replay's own schedule (a first wait, then one wait per action) in stepped frames,
    // and the board it ends on is the one the match ended on.
    ASSERT_TRUE(Run([&] { return first->Tap("EndMatchOk")["ok"] == true; }));
    const double delays[] = {0.75, 0.45, 0.27};
    for (int speed = 0; speed < 3; ++speed) {
        SCOPED_TRACE(speed);
        const int frames = ReplayNewest(*first, speed);
        ASSERT_GT(frames, 0);
        // The language's own text, beside the close control and off the player's name plate.
        EXPECT_EQ(first->Text("SpeedUp/SpeedLabel"), Filled("ui_replay_speed", speed + 1));
        const json button = first->Find("SpeedUp")["object"]["position"];
        const json plate = first->Find("PlayerAnimator")["object"]["position"];
        EXPECT_TRUE(std::abs(button[0].get<double>() - plate[0].get<double>()) > (220 + 420) / 2 ||
                    std::abs(button[1].get<double>() - plate[1].get<double>()) > (110 + 90) / 2);
        const double expected = (0.75 + delays[speed] * ticks) / kFrameSeconds;
        EXPECT_NEAR(frames, expected, 30);
        const json replayed = first->State();
        EXPECT_EQ(replayed["walls"], live["walls"]);
        for (int pawn = 0; pawn < 2; ++pawn)
            EXPECT_EQ(replayed["pawns"][pawn]["cell"], live["pawns"][pawn]["cell"]);
        EXPECT_TRUE(replayed["endPanel"].is_null()) << "a replay settles nothing";
        EXPECT_EQ(first->Text("EndReplayWinner"), Formatted("ui_replay_winner", {Name(*first)}));
        EXPECT_EQ(first->Text("EndReplayHow"), Localized("ui_replay_by_goal"));
        EXPECT_FALSE(first->Shown("ReplaySurrenderGo"));
        // Leaving a replay gives nothing up: no question is asked.
        ASSERT_TRUE(first->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
        EXPECT_TRUE(first->State()["dialog"].is_null());
    }
    EXPECT_EQ(ava->Quit(), 0);
    EXPECT_EQ(bea->Quit(), 0);
}

// The first device never plays: at the third of its time-outs in a row the second claims the win.
TEST_F(E2eOnlineMatchMore, ThreeRivalTimeOutsInARowWinTheMatch) {
    DevServer::Options options = Options();
    options.server["turnSeconds"] = 3;
    Launch(options);
    StartMatch();

    ASSERT_TRUE(Run([&] { return second->State()["turnNumber"] == 1; }));
    EXPECT_EQ(second->State()["turnType"], "PLAYER");
    // The lost turn is told on both boards, briefly.
    ASSERT_TRUE(Run([&] { return first->Shown("TimeUpGo") && second->Shown("TimeUpGo"); }));
    // Each board says whose time ran out.
    EXPECT_EQ(first->Text("TimeUpGo"), Localized("ui_time_out"));
    EXPECT_EQ(second->Text("TimeUpGo"), Localized("ui_time_out_rival"));

    Move(*second, {5, 9}, {5, 8});
    ASSERT_TRUE(Run([&] { return second->State()["turnNumber"] == 3; }));
    // The second miss in a row warns that a third loses.
    EXPECT_TRUE(Run([&] {
        return first->Shown("TimeUpGo") && first->Text("TimeUpGo") == Localized("ui_time_out_last") &&
               second->Shown("TimeUpGo") && second->Text("TimeUpGo") == Localized("ui_time_out_rival_last");
    }));
    EXPECT_TRUE(second->State()["endPanel"].is_null()) << "two time-outs do not end the match";
    Wall(*second, {4, 4}, "RIGHT", WallAt(5, 4, "HORIZONTAL"));

    for (GameProcess* game : {first, second})
        ASSERT_TRUE(Run([&] { return !game->State()["endPanel"].is_null(); }));
    EXPECT_EQ(second->State()["endPanel"]["won"], "PLAYER");
    EXPECT_EQ(first->State()["endPanel"]["won"], "RIVAL");
    for (GameProcess* game : {first, second}) EXPECT_EQ(game->State()["turnNumber"], 5);
    EXPECT_TRUE(RunBoth(
        *first, *second, [&] { return !first->Shown("TimeUpGo"); }, 5))
        << "a notice, not a mark";
    EXPECT_TRUE(HasEvent(*second, std::string("match:online:") + kArena + ":timeout win"));
    EXPECT_FALSE(HasEvent(*first, std::string("match:online:") + kArena + ":timeout win"));
    // Its replay ends saying so.
    ASSERT_TRUE(Run([&] { return second->Tap("EndMatchOk")["ok"] == true; }));
    ASSERT_GT(ReplayNewest(*second, 2), 0);
    EXPECT_EQ(second->Text("EndReplayWinner"), Formatted("ui_replay_winner", {Name(*second)}));
    EXPECT_EQ(second->Text("EndReplayHow"), Formatted("ui_replay_by_time_outs", {Name(*first)}));
    EXPECT_EQ(ava->Quit(), 0);
    EXPECT_EQ(bea->Quit(), 0);
}

}  // namespace
