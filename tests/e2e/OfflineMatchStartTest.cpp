/*
 * Starts the game with an offline match, steps it a little and compares the state it reports, as
 * JSON, with values built here. One test checks the opening position and the wall counters, the
 * other that refused commands leave the process able to answer. Both end by expecting exit code 0
 * from Quit.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GameProcess.h"

using nlohmann::json;

namespace {

json Cell(int x, int y) {
    return json::array({x, y});
}

// The hidden border walls in the order the board lays them down: the ring on the board's edges and the
// ring outside it, horizontal walls column by column, then vertical walls row by row.
json ExpectedBorderWalls() {
    // JSON arrays compare in order, so the sequence of these loops matters as much as their
    // content. Each loop adds 18 walls, 72 in all.
    json walls = json::array();
    auto add = [&](const char* type, int x, int y) {
        walls.push_back({{"cell", Cell(x, y)}, {"type", type}, {"name", ""}});
    };
    // The two sides alternate within a column: (1, 0), (1, 9), (2, 0), (2, 9) and so on.
    for (int i = 1; i <= 9; ++i) add("HORIZONTAL", i, 0), add("HORIZONTAL", i, 9);
    for (int i = 1; i <= 9; ++i) add("HORIZONTAL", i, -1), add("HORIZONTAL", i, 10);
    for (int i = 1; i <= 9; ++i) add("VERTICAL", 0, i), add("VERTICAL", 9, i);
    for (int i = 1; i <= 9; ++i) add("VERTICAL", -1, i), add("VERTICAL", 10, i);
    return walls;
}

// A missing or malformed table parses to a discarded value instead of throwing, and the key itself
// is returned, as it is for an unknown key.
std::string Localized(const std::string& key) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/fa.json");
    auto table = json::parse(in, nullptr, false);
    return table.is_object() && table.contains(key) ? table[key].get<std::string>() : key;
}

std::string Fill(std::string pattern, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string slot = "{" + std::to_string(i) + "}";
        // Searches again after each replacement, so a slot that occurs twice is filled twice.
        for (auto at = pattern.find(slot); at != std::string::npos; at = pattern.find(slot))
            pattern.replace(at, slot.size(), args[i]);
    }
    return pattern;
}

}  // namespace

TEST(E2eOfflineMatch, OpensWithBorderWallsPawnsAndRivalToMove) {
    GameProcess game({"--offline-match"});
    ASSERT_TRUE(game.Step(2)["ok"]);
    json s = game.State();
    ASSERT_TRUE(s["ok"]) << s.dump();
    EXPECT_EQ(s["scene"], "Main");
    EXPECT_EQ(s["online"], false);
    EXPECT_EQ(s["walls"], ExpectedBorderWalls());
    ASSERT_EQ(s["pawns"].size(), 2u);
    EXPECT_EQ(s["pawns"][0]["cell"], Cell(5, 1));
    EXPECT_EQ(s["pawns"][0]["goalRow"], 9);
    EXPECT_EQ(s["pawns"][0]["deviceId"], "PLAYER");
    EXPECT_EQ(s["pawns"][1]["cell"], Cell(5, 9));
    EXPECT_EQ(s["pawns"][1]["goalRow"], 1);
    EXPECT_EQ(s["pawns"][1]["deviceId"], "RIVAL");
    EXPECT_EQ(s["turnNumber"], 1);
    EXPECT_EQ(s["turnType"], "RIVAL");
    // The 72 border walls count towards neither side.
    EXPECT_EQ(s["playerWallCount"], 0);
    EXPECT_EQ(s["rivalWallCount"], 0);

    // Ten by ten corners, 0 to 9 each way, less the four outermost: 100 - 4 = 96.
    EXPECT_EQ(s["wallPoints"].size(), 96u);
    for (auto corner : {Cell(0, 0), Cell(9, 0), Cell(0, 9), Cell(9, 9)})
        EXPECT_EQ(std::count(s["wallPoints"].begin(), s["wallPoints"].end(), corner), 0) << corner;

    std::string counter = Fill(Localized("ui_wall_count"), {"0", "10"});
    for (const char* label : {"PlayerWallCountOffline", "RivalWallCountOffline"}) {
        json found = game.Send({{"cmd", "find"}, {"path", label}});
        ASSERT_TRUE(found["ok"]) << found.dump();
        EXPECT_EQ(found["object"]["widgets"][0]["text"], counter) << label;
    }
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eAutomation, RejectsBadCommandsAndKeepsRunning) {
    GameProcess game({"--offline-match"});
    for (const char* bad : {"not json", "[1,2]", "{\"cmd\":5}", "{\"cmd\":\"nope\"}"}) {
        // Text that does not parse is sent as a JSON string; the rest go as the array or object
        // they describe.
        json answer =
            game.Send(json::parse(std::string(bad), nullptr, false).is_discarded() ? json(std::string(bad))
                                                                                   : json::parse(bad));
        EXPECT_EQ(answer["ok"], false) << bad;
    }
    EXPECT_EQ(game.Send({{"cmd", "find"}, {"path", "NoSuchObject"}})["ok"], false);
    // Row 12 is beyond the board's nine rows.
    EXPECT_EQ(game.Send({{"cmd", "tapCell"}, {"x", 0}, {"y", 12}})["ok"], false);
    EXPECT_EQ(game.Send({{"cmd", "pointer"}, {"phase", "hover"}, {"x", 1}, {"y", 1}})["ok"], false);
    // A valid command must still succeed after all the refusals.
    EXPECT_TRUE(game.Step(1)["ok"]);
    EXPECT_EQ(game.Quit(), 0);
}
