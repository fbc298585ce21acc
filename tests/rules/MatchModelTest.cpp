// The match model: turns, walls per side, misses, the winner and the reason for every refusal; and the
// scripts of whole matches in tests/fixtures/match-scripts.json, which the server's match room plays too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "rules/MatchModel.h"
#include "rules/StepRule.h"

using nlohmann::json;
using Rules::MatchModel;
using Rules::Refusal;

namespace {

constexpr WallType H = WallType::HORIZONTAL;
constexpr WallType V = WallType::VERTICAL;

Models::Wall MakeWall(int x, int y, WallType type) {
    return Models::Wall{{x, y}, type, ""};
}

// One action of a side, or a time-out of the side on turn.
struct Action {
    enum Kind { MOVE, WALL } kind;
    int side = 0;
    Vector2Int at;
    WallType type = H;
};
Action Move(int side, int x, int y) {
    return {Action::MOVE, side, {x, y}};
}
Action Wall(int side, int x, int y, WallType type) {
    return {Action::WALL, side, {x, y}, type};
}

Refusal Play(MatchModel& m, const Action& a) {
    switch (a.kind) {
        case Action::MOVE:
            return m.Move(a.side, a.at);
        case Action::WALL:
            return m.PlaceWall(a.side, MakeWall(a.at.x, a.at.y, a.type));
    }
    return Refusal::NONE;
}

// A refused action leaves everything as it was; a taken one moves the tick number on by one.
TEST(MatchModel, EachRefusalHasItsReasonAndChangesNothing) {
    struct Case {
        const char* name;
        std::vector<Action> before;
        Action tried;
        Refusal why;
    };
    const Case cases[] = {
        {"the rival on pawn 0's turn", {}, Move(1, 5, 8), Refusal::NOT_YOUR_TURN},
        {"a wall out of turn", {}, Wall(1, 4, 4, H), Refusal::NOT_YOUR_TURN},
        {"a cell the step rule does not offer", {}, Move(0, 5, 3), Refusal::NOT_A_STEP},
        {"off the board", {}, Move(0, 5, 0), Refusal::NOT_A_STEP},
        {"onto the other pawn",
         {Move(0, 5, 2), Move(1, 5, 8), Move(0, 5, 3), Move(1, 5, 7), Move(0, 5, 4), Move(1, 5, 6),
          Move(0, 5, 5)},
         Move(1, 5, 5),
         Refusal::NOT_A_STEP},
        {"the same wall", {Wall(0, 4, 4, H)}, Wall(1, 4, 4, H), Refusal::TAKEN},
        {"a crossing wall", {Wall(0, 4, 4, H)}, Wall(1, 4, 4, V), Refusal::CROSSING},
        {"over the far half", {Wall(0, 4, 4, H)}, Wall(1, 5, 4, H), Refusal::OVERLAPPING},
        {"over the near half", {Wall(0, 4, 4, V)}, Wall(1, 4, 3, V), Refusal::OVERLAPPING},
        {"sticking out", {}, Wall(0, 9, 4, H), Refusal::OUTSIDE},
        {"on the border ring", {}, Wall(0, 0, 4, V), Refusal::OUTSIDE},
        {"of no wall type", {}, Wall(0, 4, 4, static_cast<WallType>(2)), Refusal::OUTSIDE},
        {"shutting pawn 0 in", {Wall(0, 4, 1, V), Wall(1, 5, 1, V)}, Wall(0, 5, 2, H), Refusal::CUTS_PATH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchModel m;
        for (const Action& a : c.before) ASSERT_EQ(Play(m, a), Refusal::NONE);
        const MatchModel before = m;
        EXPECT_EQ(Play(m, c.tried), c.why) << Rules::RefusalName(Play(m, c.tried));
        EXPECT_EQ(m.TickNumber(), before.TickNumber());
        EXPECT_EQ(m.Board().Walls(), before.Board().Walls());
        EXPECT_EQ(m.Board().Pawn(0), before.Board().Pawn(0));
        EXPECT_EQ(m.Board().Pawn(1), before.Board().Pawn(1));
        EXPECT_EQ(m.WallsPlaced(0) + m.WallsPlaced(1), before.WallsPlaced(0) + before.WallsPlaced(1));
    }
}

TEST(MatchModel, TheOfflineMatchOpensWithPawnOne) {
    MatchModel m(1);
    EXPECT_EQ(m.TurnOwner(), 1);
    EXPECT_EQ(m.Move(0, {5, 2}), Refusal::NOT_YOUR_TURN);
    EXPECT_EQ(m.Move(1, {5, 8}), Refusal::NONE);
    EXPECT_EQ(m.TickNumber(), 2);
    EXPECT_EQ(m.TurnOwner(), 0);
}

// The wall limit counts per side: the other side's walls never use up this side's.
TEST(MatchModel, TenWallsASide) {
    MatchModel m;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(m.PlaceWall(0, MakeWall(1 + 2 * (i % 4), 2 + 2 * (i / 4), H)), Refusal::NONE) << i;
        ASSERT_EQ(m.Move(1, {i % 2 == 0 ? 4 : 5, 9}), Refusal::NONE) << i;
    }
    EXPECT_EQ(m.WallsLeft(0), 0);
    EXPECT_EQ(m.PlaceWall(0, MakeWall(5, 6, H)), Refusal::NO_WALLS_LEFT);
    EXPECT_EQ(m.Move(0, {4, 1}), Refusal::NONE);
    EXPECT_EQ(m.PlaceWall(1, MakeWall(5, 6, H)), Refusal::NONE);
    EXPECT_EQ(m.WallsLeft(1), 9);
}

// A pawn is never left without a step on its turn, so the turn never has to pass for want of one: the
// wall that would shut a pawn in, its only way out the rival's cell with no jump or side-step past it,
// cuts both pawns' ways and is refused, in whichever order the walls come; and no step of a pawn can shut
// the other in, since the cell it leaves opens a way past it.
TEST(MatchModel, NoPositionLeavesTheSideOnTurnWithoutAStep) {
    struct Case {
        const char* name;
        Action first, shuttingWall;
    } cases[] = {
        // Pawn 0 in the corner (1, 1), pawn 1 above it at (1, 2).
        {"the side first, then the top", Wall(0, 1, 1, V), Wall(1, 1, 2, H)},
        {"the top first, then the side", Wall(0, 1, 2, H), Wall(1, 1, 1, V)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchModel m;
        m.Board().SetPawn(0, {1, 1});
        m.Board().SetPawn(1, {1, 2});
        ASSERT_EQ(Play(m, c.first), Refusal::NONE);
        EXPECT_EQ(Play(m, c.shuttingWall), Refusal::CUTS_PATH);
        EXPECT_GT(Rules::GetNeighbours(m.Board(), m.Board().Pawn(1)).size(), 0);
    }

    // Random matches whose walls go next to the pawns, where they come closest to shutting one in.
    std::mt19937 rng(20270105);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int match = 0; match < 300; ++match) {
        MatchModel m;
        for (int ply = 0; ply < 120 && !m.IsOver(); ++ply) {
            const int side = m.TurnOwner();
            const auto steps = Rules::GetNeighbours(m.Board(), m.Board().Pawn(side));
            ASSERT_GT(steps.size(), 0) << "match " << match << " ply " << ply;
            bool walled = false;
            for (int attempt = 0; attempt < 8 && m.WallsLeft(side) > 0 && pick(3) > 0 && !walled; ++attempt) {
                const Vector2Int near = m.Board().Pawn(pick(2));
                const Vector2Int at{std::clamp(near.x - 1 + pick(3), 1, 8),
                                    std::clamp(near.y - 1 + pick(3), 1, 8)};
                walled = m.PlaceWall(side, MakeWall(at.x, at.y, pick(2) ? H : V)) == Refusal::NONE;
            }
            if (!walled) {
                ASSERT_EQ(m.Move(side, steps[pick(steps.size())]), Refusal::NONE);
            }
        }
    }
}

// Shared with the server: each script is a match from the start, step by step.
json LoadScripts() {
    std::ifstream in(PW_SOURCE_DIR "/tests/fixtures/match-scripts.json");
    return json::parse(in).at("scripts");
}

std::optional<int> WinnerOf(const json& j) {
    if (j.is_null()) return std::nullopt;
    return j.get<int>();
}

TEST(MatchScripts, TheModelPlaysEveryScriptAsWritten) {
    const json scripts = LoadScripts();
    ASSERT_FALSE(scripts.empty());
    for (const json& script : scripts) {
        SCOPED_TRACE(script.at("name").get<std::string>());
        MatchModel m;
        int n = 0;
        for (const json& step : script.at("steps")) {
            SCOPED_TRACE("step " + std::to_string(++n) + ": " + step.dump());
            Refusal got = Refusal::NONE;
            if (step.contains("move")) {
                const json& c = step.at("move");
                got = m.Move(step.at("side"), {c.at("x"), c.at("y")});
            } else if (step.contains("wall")) {
                const json& w = step.at("wall");
                got = m.PlaceWall(step.at("side"),
                                  MakeWall(w.at("x"), w.at("y"), w.at("type").get<WallType>()));
            } else {
                ASSERT_TRUE(step.value("timeOut", false));
                m.TimeOut();
            }
            EXPECT_EQ(Rules::RefusalName(got), step.value("refused", std::string("none")));
            if (!step.contains("then")) continue;
            const json& then = step.at("then");
            if (then.contains("turn")) {
                EXPECT_EQ(m.TurnOwner(), then.at("turn").get<int>());
            }
            if (then.contains("tickNumber")) {
                EXPECT_EQ(m.TickNumber(), then.at("tickNumber").get<int>());
            }
            for (int side = 0; side < 2; ++side) {
                if (then.contains("wallsLeft")) {
                    EXPECT_EQ(m.WallsLeft(side), then.at("wallsLeft").at(side));
                }
                if (then.contains("misses")) {
                    EXPECT_EQ(m.Misses(side), then.at("misses").at(side));
                }
            }
            if (then.contains("winner")) {
                EXPECT_EQ(m.Winner(), WinnerOf(then.at("winner")));
            }
        }
    }
}

}  // namespace
