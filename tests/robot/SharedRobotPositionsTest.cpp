// The positions and draws in tests/fixtures/robot-positions.json are shared with the game server's tests:
// the server plays the computer rival itself and takes from a device only the action this robot would
// take, so both must choose the same action from the same position and draws, and use up the same draws.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "robot/RobotBrain.h"

using nlohmann::json;

namespace {

RobotPosition Build(const json& p) {
    RobotPosition position;
    for (const json& w : p.at("walls")) {
        position.board.AddWall(Models::Wall{
            {w.at("x"), w.at("y")}, static_cast<WallType>(w.at("type").get<int>()), "Wall-IDle"});
    }
    for (int i = 0; i < Rules::kPawnCount; ++i) {
        const json& pawn = p.at("pawns").at(i);
        position.board.SetPawn(i, {pawn.at("x"), pawn.at("y")});
        position.goalRows[i] = pawn.at("goal");
        position.wallCounts[i] = p.at("wallCounts").at(i);
    }
    position.robotPawn = 1;
    return position;
}

TEST(SharedRobotPositions, EveryPositionAndDrawsGiveTheServersChoice) {
    std::ifstream in(PW_SOURCE_DIR "/tests/fixtures/robot-positions.json");
    const json fixture = json::parse(in);
    ASSERT_FALSE(fixture.at("positions").empty());
    for (const json& p : fixture.at("positions")) {
        const std::string name = p.at("name");
        const std::vector<int> draws = p.at("draws");
        size_t used = 0;
        bool outOfRange = false;
        const RobotDraw draw = [&](int lo, int hi) {
            const int v = used < draws.size() ? draws[used] : lo;
            ++used;
            outOfRange |= v < lo || v >= hi;
            return v;
        };
        const auto choice = RobotBrain::Think(Build(p), p.at("botLevel"), draw);
        EXPECT_FALSE(outOfRange) << name << ": a draw was asked for another range";
        EXPECT_EQ(used, p.at("drawsUsed").get<size_t>()) << name;
        const json& expect = p.at("expect");
        ASSERT_EQ(choice.has_value(), !expect.is_null()) << name;
        if (!choice) continue;
        EXPECT_EQ(static_cast<int>(choice->tickType), expect.at("tickType").get<int>()) << name;
        EXPECT_EQ(choice->target, (Vector2Int{expect.at("cell").at("x"), expect.at("cell").at("y")})) << name;
        EXPECT_EQ(static_cast<int>(choice->wallType), expect.at("wallType").get<int>()) << name;
        EXPECT_EQ(choice->score, expect.at("score").get<int>()) << name;
    }
}

}  // namespace
