// Two real game processes in one online match on the dev server: moves and walls relayed to both boards,
// the second player's turned board, a surrender settled by the server, the match replayed from the
// history afterwards, and rejoins after a cut connection.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "CuttableRelay.h"
#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

json Pawn(GameProcess& game, int index) {
    return game.State()["pawns"][index]["cell"];
}

size_t Walls(GameProcess& game) {
    return game.State()["walls"].size();
}

// Runs both games in short real-time slices, turn about, until done() holds (false after maxSeconds).
bool RunBoth(GameProcess& a, GameProcess& b, const std::function<bool()>& done, double maxSeconds = 60) {
    for (double waited = 0; waited < maxSeconds; waited += 0.1) {
        if (done()) return true;
        if (!a.Send({{"cmd", "run"}, {"seconds", 0.05}}).value("ok", false)) return false;
        if (!b.Send({{"cmd", "run"}, {"seconds", 0.05}}).value("ok", false)) return false;
    }
    return done();
}

json TapCell(GameProcess& game, int x, int y) {
    return game.Send({{"cmd", "tapCell"}, {"x", x}, {"y", y}});
}

// The side's move: a tap on its pawn, then on the target, once the turn is its own and unlocked.
void Move(GameProcess& game, GameProcess& other, std::pair<int, int> from, std::pair<int, int> to) {
    ASSERT_TRUE(RunBoth(game, other, [&] { return game.State()["turnType"] == "PLAYER"; }));
    ASSERT_TRUE(RunBoth(game, other, [&] {
        if (game.State()["lockGame"] == true) return false;
        TapCell(game, from.first, from.second);
        return !game.State()["availableTiles"].empty();
    }));
    ASSERT_TRUE(TapCell(game, to.first, to.second)["ok"]);
}

class E2eOnlineMatch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(server.error(), "");
        ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));
    }

    DevServer server{Options()};
    GameProcess ava{Args(server)};
    GameProcess bea{Args(server)};
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
};

TEST_F(E2eOnlineMatch, ActionsReachBothBoardsAndASurrenderEndsTheMatchForBoth) {
    EXPECT_EQ(second->State()["turnType"], "RIVAL");
    // A device knows its rival only by a pseudonym: the two boards name each pawn differently.
    EXPECT_NE(first->State()["pawns"][0]["deviceId"], second->State()["pawns"][0]["deviceId"]);
    EXPECT_NE(first->State()["pawns"][1]["deviceId"], second->State()["pawns"][1]["deviceId"]);
    EXPECT_TRUE(first->Shown("AddWallGo"));
    // The add-wall button takes presses only on the device's own turn.
    auto addWallEnabled = [](GameProcess& game) {
        const json found = game.Find("AddWallGo");
        for (const auto& w : found["object"]["widgets"])
            if (w["type"] == "Button") return w["enabled"].get<bool>();
        return false;
    };
    EXPECT_TRUE(addWallEnabled(*first));
    EXPECT_FALSE(addWallEnabled(*second));
    // The second player's board is turned, and its arena background with it turned back: both stand upright.
    EXPECT_EQ(std::fmod(second->Find("GameGo")["object"]["rotation"].get<float>() + 360, 360), 180);
    for (GameProcess* game : {first, second})
        EXPECT_EQ(
            std::fmod(game->Find("MatchArenas/match_2_1")["object"]["rotation"].get<float>() + 360, 360), 0);

    Move(*first, *second, {5, 1}, {5, 2});
    for (GameProcess* game : {first, second})
        ASSERT_TRUE(RunBoth(*first, *second, [&] { return Pawn(*game, 0) == json::array({5, 2}); }));

    ASSERT_TRUE(RunBoth(*first, *second, [&] { return addWallEnabled(*second); }));
    EXPECT_FALSE(addWallEnabled(*first));
    // The second user's board is turned: a tap where its own pawn is drawn reaches it.
    Move(*second, *first, {5, 9}, {5, 8});
    for (GameProcess* game : {first, second})
        ASSERT_TRUE(RunBoth(*first, *second, [&] { return Pawn(*game, 1) == json::array({5, 8}); }));

    const size_t walls = Walls(*first);
    ASSERT_TRUE(RunBoth(*first, *second, [&] {
        return first->State()["lockGame"] == false && first->State()["turnType"] == "PLAYER";
    }));
    ASSERT_TRUE(first->Tap("AddWallGo")["ok"]);
    ASSERT_TRUE(first->Send({{"cmd", "dragWall"}, {"x", 4}, {"y", 4}, {"dir", "RIGHT"}})["ok"]);
    for (GameProcess* game : {first, second})
        ASSERT_TRUE(RunBoth(*first, *second, [&] { return Walls(*game) == walls + 1; }));
    EXPECT_EQ(first->State()["walls"].back(), second->State()["walls"].back());
    EXPECT_EQ(first->State()["playerWallCount"], 1);
    EXPECT_EQ(second->State()["rivalWallCount"], 1);

    // The give-up button asks what the back key asks; "no" plays on.
    for (GameProcess* game : {first, second}) EXPECT_TRUE(game->Shown("SurrenderButton"));
    ASSERT_TRUE(first->Tap("SurrenderButton")["ok"]);
    ASSERT_EQ(first->State()["dialog"]["text"], Localized("ui_dialog_draw"));
    ASSERT_TRUE(first->Tap("NoButton")["ok"]);
    EXPECT_TRUE(first->State()["dialog"].is_null());
    ASSERT_TRUE(second->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_EQ(second->State()["dialog"]["text"], Localized("ui_dialog_draw"));
    ASSERT_TRUE(second->Tap("YesButton")["ok"]);
    for (GameProcess* game : {first, second})
        ASSERT_TRUE(RunBoth(*first, *second, [&] { return !game->State()["endPanel"].is_null(); }));
    EXPECT_EQ(first->State()["endPanel"]["won"], "PLAYER");
    EXPECT_EQ(second->State()["endPanel"]["won"], "RIVAL");
    // The match is over: neither add-wall button takes presses any more.
    EXPECT_FALSE(addWallEnabled(*first));
    EXPECT_FALSE(addWallEnabled(*second));
    EXPECT_EQ(EndTitles(*first), std::vector<std::string>{"WinGo"});
    EXPECT_EQ(EndTitles(*second), std::vector<std::string>{"LoseGo"});
    EXPECT_TRUE(HasEvent(*second, "match:online:match_2_1:surrender"));

    // Back in the menu, the history lists the match; its row replays it to the end.
    ASSERT_TRUE(RunBoth(*first, *second, [&] { return second->Tap("EndMatchOk")["ok"] == true; }));
    ASSERT_TRUE(OpenNewestReplay(*second));
    ASSERT_TRUE(second->RunUntil([&] { return InMatch(*second); }));
    EXPECT_EQ(second->State()["replay"], true);
    // The moves first, then the surrender, then the end panel saying who won and how.
    const std::string winner = first == &ava ? "Ava" : "Bea", loser = first == &ava ? "Bea" : "Ava";
    ASSERT_TRUE(second->RunUntil([&] { return second->Shown("ReplaySurrenderGo"); }));
    auto state = second->State();
    EXPECT_FALSE(second->Shown("EndReplay"));
    EXPECT_EQ(state["pawns"][0]["cell"], json::array({5, 2}));
    EXPECT_EQ(state["pawns"][1]["cell"], json::array({5, 8}));
    EXPECT_EQ(state["walls"].size(), walls + 1);
    EXPECT_EQ(second->Text("ReplaySurrenderGo"), Formatted("ui_replay_by_surrender", {loser}));
    EXPECT_FALSE(second->Shown("SurrenderButton")) << "nothing to give up in a replay";
    ASSERT_TRUE(second->RunUntil([&] { return second->Shown("EndReplay"); }));
    EXPECT_EQ(second->Text("EndReplayWinner"), Formatted("ui_replay_winner", {winner}));
    EXPECT_EQ(second->Text("EndReplayHow"), Formatted("ui_replay_by_surrender", {loser}));
    EXPECT_TRUE(HasEvent(*second, "match:replay"));
    // A replay runs no clocks: both stay full, and nothing locks the board.
    for (const char* clock : {"PlayerProgressBar", "RivalProgressBar"})
        EXPECT_EQ(second->Find(clock)["object"]["widgets"][0]["value"], 1.0) << clock;
    EXPECT_FALSE(second->Shown("LockGo"));

    // Its end offers the history and another viewing; watching again starts from the first position.
    EXPECT_TRUE(second->Shown("EndReplayMenuButton"));
    ASSERT_TRUE(second->Tap("EndReplayAgainButton")["ok"]);
    EXPECT_FALSE(second->Shown("EndReplay"));
    EXPECT_FALSE(second->Shown("ReplaySurrenderGo"));
    state = second->State();
    EXPECT_EQ(state["replay"], true);
    EXPECT_EQ(state["pawns"][0]["cell"], json::array({5, 1}));
    EXPECT_EQ(state["walls"].size(), walls);
    ASSERT_TRUE(second->RunUntil([&] { return second->State()["pawns"][0]["cell"] == json::array({5, 2}); }));
    // The close control leaves at any time, with no question.
    ASSERT_TRUE(second->Tap("ReplayCloseButton")["ok"]);
    EXPECT_TRUE(second->State()["dialog"].is_null());
    ASSERT_TRUE(second->RunUntil([&] { return second->Shown("HistoryPanel"); }));
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// A lone player gets the computer rival: this device plays it with the server's draws, its actions go out
// as "robot", and the server takes them as the robot's own. The server would play the robot itself only
// after ten minutes here, so the rival's answer is this device's.
TEST(E2eOnlineBotMatch, TheComputerRivalPlaysThroughThisDevicesChannel) {
    DevServer::Options options = Options();
    options.server["botWaitSeconds"] = 1;
    options.server["robotSeconds"] = 600;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server), "", true);
    Register(game, "Ava");
    PickArena(game, "match_2_1");
    ASSERT_TRUE(game.RunUntil([&] { return InMatch(game); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.State()["pawns"][1]["deviceId"] == "robot"; }));
    EXPECT_TRUE(game.Shown("RobotManager"));
    EXPECT_EQ(game.State()["turnType"], "PLAYER");

    ASSERT_TRUE(game.RunUntil([&] {
        TapCell(game, 5, 1);
        return !game.State()["availableTiles"].empty();
    }));
    ASSERT_TRUE(TapCell(game, 5, 2)["ok"]);
    // The rival answers on its own turn, through the server like any side.
    ASSERT_TRUE(game.RunUntil([&] { return game.State()["turnNumber"] == 2; }));
    EXPECT_EQ(game.State()["turnType"], "PLAYER");
    bool robotSent = false;
    std::istringstream lines(game.LogText());
    for (std::string line; std::getline(lines, line);)
        if ((line.find("Send to Server: move / ") != std::string::npos ||
             line.find("Send to Server: addWall / ") != std::string::npos) &&
            line.find("\"deviceId\":\"robot\"") != std::string::npos)
            robotSent = true;
    EXPECT_TRUE(robotSent);

    ASSERT_TRUE(game.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    ASSERT_TRUE(game.Tap("YesButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return !game.State()["endPanel"].is_null(); }));
    EXPECT_EQ(game.State()["endPanel"]["won"], "RIVAL");
    const std::string log = game.LogText();
    const auto sent = log.find("Send to Server: endMatch / ");
    ASSERT_NE(sent, std::string::npos);
    const std::string line = log.substr(sent, log.find('\n', sent) - sent);
    EXPECT_NE(line.find("\"deviceId\":\"robot\",\"isBot\":true"), std::string::npos) << line;
    EXPECT_NE(line.find("\"playerTwoDeviceId\":\"robot\""), std::string::npos) << line;
    EXPECT_FALSE(game.Shown("RobotManager")) << "the computer rival stops with the match";
    EXPECT_EQ(game.Quit(), 0);
}

// Ava's connection to the match channel runs through a relay that the test cuts mid-match: her game
// reconnects, asks for the match again and rebuilds the board from the server's log, and play goes on.
TEST(E2eOnlineRejoin, ACutConnectionRebuildsTheBoardFromTheLogAndPlayGoesOn) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    const std::string uri = server.settings().value("matchSocketUri", "");
    CuttableRelay relay(std::stoi(uri.substr(uri.rfind(':') + 1)));
    json relayed = server.settings();
    relayed["matchSocketUri"] = "http://127.0.0.1:" + std::to_string(relay.port());
    const std::string relayedFile = server.settingsFile() + ".relayed.json";
    std::ofstream(relayedFile) << relayed.dump();

    GameProcess ava({"--settings", relayedFile}, "", true);
    GameProcess bea(Args(server));
    GameProcess* opener = nullptr;
    GameProcess* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", opener, other));
    GameProcess& first = *opener;
    GameProcess& second = *other;

    Move(first, second, {5, 1}, {5, 2});
    for (GameProcess* game : {&first, &second})
        ASSERT_TRUE(RunBoth(ava, bea, [&] { return Pawn(*game, 0) == json::array({5, 2}); }));
    const size_t walls = Walls(ava);
    ASSERT_TRUE(RunBoth(ava, bea, [&] {
        return second.State()["turnType"] == "PLAYER" && second.State()["lockGame"] == false;
    }));
    ASSERT_TRUE(second.Tap("AddWallGo")["ok"]);
    ASSERT_TRUE(second.Send({{"cmd", "dragWall"}, {"x", 4}, {"y", 4}, {"dir", "RIGHT"}})["ok"]);
    for (GameProcess* game : {&first, &second})
        ASSERT_TRUE(RunBoth(ava, bea, [&] { return Walls(*game) == walls + 1; }));
    const json wall = ava.State()["walls"].back();

    relay.Cut();
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return ava.LogText().find("logs [") != std::string::npos; }));
    EXPECT_NE(ava.LogText().find("Send to Server: forceJoin / "), std::string::npos);
    auto state = ava.State();
    EXPECT_EQ(state["pawns"][0]["cell"], json::array({5, 2}));
    EXPECT_EQ(state["pawns"][1]["cell"], json::array({5, 9}));
    EXPECT_EQ(state["walls"].size(), walls + 1);
    EXPECT_EQ(state["walls"].back(), wall);
    EXPECT_EQ(state["turnNumber"], 2);
    EXPECT_EQ(state["turnType"], &first == &ava ? "PLAYER" : "RIVAL");
    // The rebuilt board is the board the other device kept.
    const json kept = bea.State();
    EXPECT_EQ(state["walls"], kept["walls"]);
    for (int pawn : {0, 1}) EXPECT_EQ(state["pawns"][pawn]["cell"], kept["pawns"][pawn]["cell"]);
    EXPECT_EQ(state["turnNumber"], kept["turnNumber"]);

    Move(first, second, {5, 2}, {5, 3});
    for (GameProcess* game : {&first, &second})
        ASSERT_TRUE(RunBoth(ava, bea, [&] { return Pawn(*game, 0) == json::array({5, 3}); }));
    EXPECT_EQ(ava.State()["turnNumber"], 3);
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// Both games reach the match channel through relays, and nobody plays. The second player's link goes
// down and stays down through two of its rival's time-outs; rebuilt from the server's log, its count of
// the rival's misses goes on from there, so at the rival's third it claims the win as a straight play
// would, and both devices end with the same board and the same winner.
TEST(E2eOnlineRejoin, ARejoinAcrossTimeOutsKeepsTheRivalsMissesAndTheClaim) {
    DevServer::Options options = Options();
    options.server["turnSeconds"] = 4;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    const std::string uri = server.settings().value("matchSocketUri", "");
    const int port = std::stoi(uri.substr(uri.rfind(':') + 1));
    CuttableRelay avaRelay(port);
    CuttableRelay beaRelay(port);
    auto through = [&](const CuttableRelay& relay, const std::string& name) {
        json relayed = server.settings();
        relayed["matchSocketUri"] = "http://127.0.0.1:" + std::to_string(relay.port());
        const std::string file = server.settingsFile() + "." + name + ".json";
        std::ofstream(file) << relayed.dump();
        return file;
    };
    GameProcess ava({"--settings", through(avaRelay, "ava")}, "", true);
    GameProcess bea({"--settings", through(beaRelay, "bea")}, "", true);
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));
    CuttableRelay& secondRelay = second == &ava ? avaRelay : beaRelay;

    secondRelay.Hold(true);
    secondRelay.Cut();
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return first->State()["turnNumber"] >= 3; }));
    secondRelay.Hold(false);
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return second->LogText().find("logs [") != std::string::npos; }));

    for (GameProcess* game : {first, second})
        ASSERT_TRUE(RunBoth(ava, bea, [&] { return !game->State()["endPanel"].is_null(); }));
    EXPECT_EQ(second->State()["endPanel"]["won"], "PLAYER");
    EXPECT_EQ(first->State()["endPanel"]["won"], "RIVAL");
    EXPECT_TRUE(HasEvent(*second, "match:online:match_2_1:timeout win")) << "the rejoined device claimed it";
    EXPECT_FALSE(HasEvent(*first, "match:online:match_2_1:timeout win"));
    const json rejoined = second->State();
    const json stayed = first->State();
    for (const char* field : {"turnNumber", "walls"}) EXPECT_EQ(rejoined[field], stayed[field]) << field;
    for (int pawn : {0, 1}) EXPECT_EQ(rejoined["pawns"][pawn]["cell"], stayed["pawns"][pawn]["cell"]);
    EXPECT_EQ(rejoined["playerWallCount"], stayed["rivalWallCount"]);
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// A rogue match channel seats the game against a rival of its own and relays, on the rival's turn, ticks
// that no rules allow between legal ones: the game logs and skips each and applies the legal ones.
TEST(E2eOnlineRogueChannel, IllegalRelayedTicksAreLoggedAndSkipped) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    const std::string command = "node '" + std::string(PW_SOURCE_DIR) + "/tests/e2e/rogue_match_server.js'";
    FILE* rogue = popen(command.c_str(), "r");
    ASSERT_NE(rogue, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, rogue), nullptr);
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "port %d", &port), 1) << line;
    json settings = server.settings();
    settings["matchSocketUri"] = "http://127.0.0.1:" + std::to_string(port);
    const std::string file = server.settingsFile() + ".rogue.json";
    std::ofstream(file) << settings.dump();

    GameProcess ava({"--settings", file}, "", true);
    Register(ava, "Ava");
    PickArena(ava, "match_2_1");
    ASSERT_TRUE(ava.RunUntil([&] {
        const json state = ava.State();
        return InMatch(ava) && state["turnType"] == "PLAYER" && state["lockGame"] == false;
    })) << ava.LogText();
    ASSERT_TRUE(ava.RunUntil([&] {
        TapCell(ava, 5, 1);
        return !ava.State()["availableTiles"].empty();
    }));
    ASSERT_TRUE(TapCell(ava, 5, 2)["ok"]);
    ASSERT_TRUE(ava.RunUntil([&] { return ava.State()["turnNumber"] == 13; }));
    ava.Step(60);

    const json state = ava.State();
    EXPECT_EQ(state["pawns"][0]["cell"], json::array({5, 2}));
    EXPECT_EQ(state["pawns"][1]["cell"], json::array({4, 9})) << "the legal step after the refused ones";
    EXPECT_EQ(state["walls"].back()["cell"], json::array({4, 8}));
    EXPECT_EQ(state["walls"].back()["type"], "HORIZONTAL");
    EXPECT_EQ(state["rivalWallCount"], 1);
    const std::string log = ava.LogText();
    for (const char* skipped : {"move skipped: (5, 9) to (5, 6)", "move skipped: (5, 9) to (0, 0)",
                                "wall skipped: 1 at (5, 0)", "wall skipped: 1 at (4, 8)"})
        EXPECT_NE(log.find(skipped), std::string::npos) << skipped;
    EXPECT_EQ(ava.Quit(), 0);
    pclose(rogue);
}

}  // namespace
