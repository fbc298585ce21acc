// The robot's rules one at a time: its level, the wall stop, which wall candidates it looks at, ties,
// and the path score it is built on.
#include <gtest/gtest.h>

#include <deque>

#include "LiteralRobot.h"
#include "RobotPositions.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace {

using namespace RobotTest;

struct W {
    WallType t;
    int x, y;
};

RobotPosition MakePosition(std::initializer_list<W> walls, Vector2Int pawn0, Vector2Int pawn1) {
    Rules::BoardState b;
    for (const W& w : walls) b.AddWall(Models::Wall{{w.x, w.y}, w.t, "Wall-IDle"});
    RobotPosition p;
    b.SetPawn(0, pawn0);
    b.SetPawn(1, pawn1);
    p.board = b;
    return p;
}

// Hands out the given values first, then always `rest`; records every draw and its range.
class ScriptedDraw {
  public:
    ScriptedDraw(std::initializer_list<int> first, int rest) : _next(first), _rest(rest) {}
    RobotDraw Function() {
        return [this](int lo, int hi) {
            ranges.push_back({lo, hi});
            int v = _rest;
            if (!_next.empty()) {
                v = _next.front();
                _next.pop_front();
            }
            return std::clamp(v, lo, hi - 1);
        };
    }
    int Penalties() const { return static_cast<int>(ranges.size()) - 1; }
    std::vector<std::pair<int, int>> ranges;

  private:
    std::deque<int> _next;
    int _rest;
};

TEST(RobotLevel, FromExperienceAndRecord) {
    const struct {
        int xp, win, lose, level;
    } cases[] = {
        {0, 0, 0, 45},   {99, 50, 1, 45},   {100, 5, 4, 100}, {100, 4, 4, 50},
        {100, 3, 4, 50}, {2500, 1, 0, 100}, {2500, 0, 0, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RobotBrain::BotLevel(c.xp, c.win, c.lose), c.level)
            << "xp " << c.xp << " win " << c.win << " lose " << c.lose;
    }
}

// The first draw, 0..99, decides whether walls are looked at: only when it is below the level.
TEST(RobotLevel, WallChanceDrawAgainstLevel) {
    const struct {
        int level, r;
        bool walls;
    } cases[] = {
        {45, 0, true}, {45, 44, true}, {45, 45, false}, {50, 49, true}, {50, 50, false}, {100, 99, true},
    };
    const RobotPosition opening = MakePosition({}, {5, 2}, {5, 8});
    for (const auto& c : cases) {
        ScriptedDraw draw({c.r}, 1);
        RobotBrain::Think(opening, c.level, draw.Function());
        ASSERT_FALSE(draw.ranges.empty());
        EXPECT_EQ(draw.ranges[0], std::make_pair(0, 100));
        EXPECT_EQ(draw.Penalties() > 0, c.walls) << "level " << c.level << " r " << c.r;
        for (std::size_t i = 1; i < draw.ranges.size(); ++i)
            EXPECT_EQ(draw.ranges[i], std::make_pair(RobotBrain::kMinLevel, RobotBrain::kMaxLevel));
    }
}

// Over many turns with a uniform source the robot looks at walls in about the level's share of them.
TEST(RobotLevel, ShareOfTurnsWithWalls) {
    const RobotPosition opening = MakePosition({{H, 4, 3}}, {5, 2}, {5, 8});
    for (int level : {45, 50, 100}) {
        RecordingDraw draw(static_cast<uint64_t>(level));
        constexpr int kTurns = 1500;
        int withWalls = 0;
        for (int i = 0; i < kTurns; ++i) {
            draw.draws.clear();
            RobotBrain::Think(opening, level, draw.Function());
            if (draw.draws.size() > 1) ++withWalls;
        }
        EXPECT_NEAR(static_cast<double>(withWalls) / kTurns, level / 100.0, 0.04) << "level " << level;
    }
}

TEST(RobotWalls, StopsAfterTenWalls) {
    // The player walks a corridor that one wall would lengthen a lot, so walls are worth looking at.
    RobotPosition p = MakePosition({{V, 4, 1}, {V, 5, 3}, {V, 4, 5}, {V, 5, 7}}, {5, 1}, {5, 9});
    for (int placed : {0, 9, 10}) {
        p.wallCounts = {3, placed};
        ScriptedDraw draw({0}, 1);
        const auto choice = RobotBrain::Think(p, 100, draw.Function());
        ASSERT_TRUE(choice);
        if (placed < Rules::kWallsPerSide) {
            EXPECT_GT(draw.Penalties(), 0) << placed;
        } else {
            EXPECT_EQ(draw.Penalties(), 0);
            EXPECT_EQ(choice->tickType, TickType::MOVE);
        }
    }
}

// The robot shut in a one-cell pocket at (1, 9) has one next cell, so every wall candidate that passes
// the skip tests and the way checks draws exactly one penalty. 128 candidates on the empty board; the
// pocket's own wall takes its corner (2) and the vertical candidate below it (1); the horizontal wall at
// (1, 7) would shut the pocket and fails the way check (1).
TEST(RobotWalls, CandidatesSkippedNextToWalls) {
    const struct {
        std::initializer_list<W> extra;
        int candidates;
    } cases[] = {
        {{}, 124},
        // A horizontal wall takes its corner and the horizontal candidates beside it.
        {{{H, 5, 5}}, 120},
        // A vertical wall takes its corner and the vertical candidates above and below it.
        {{{H, 5, 5}, {V, 3, 3}}, 116},
        // Walls touching end to end share nothing but still take their own corners and neighbours: (6, 5)
        // and (8, 5) are skipped for both; (7, 5) holds the wall.
        {{{H, 5, 5}, {H, 7, 5}}, 117},
    };
    for (const auto& c : cases) {
        std::vector<W> walls{{V, 1, 8}};
        walls.insert(walls.end(), c.extra.begin(), c.extra.end());
        Rules::BoardState b;
        for (const W& w : walls) b.AddWall(Models::Wall{{w.x, w.y}, w.t, "Wall-IDle"});
        b.SetPawn(0, {5, 1});
        b.SetPawn(1, {1, 9});
        RobotPosition p;
        p.board = b;
        ASSERT_EQ(Rules::GetNeighbours(p.board, p.board.Pawn(1)).size(), 1);
        ScriptedDraw draw({0}, 1);
        RobotBrain::Think(p, 100, draw.Function());
        EXPECT_EQ(draw.Penalties(), c.candidates) << "with " << c.extra.size() << " extra walls";

        ScriptedDraw literalDraw({0}, 1);
        LiteralRobot<CoreSearch>(p, 100).ThinkTask(literalDraw.Function());
        EXPECT_EQ(literalDraw.Penalties(), c.candidates);
    }
}

// The wall that would shut the player into its pocket is worth the most of all, but it is never taken:
// whatever the penalty, every free wall that cuts a pawn's last way is evaluated and refused, and no other.
TEST(RobotWalls, NeverCutsTheLastPath) {
    const RobotPosition p = MakePosition({{V, 1, 1}}, {1, 1}, {5, 9});
    std::vector<RobotChoice> cutting;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            for (WallType t : {H, V}) {
                if (Rules::IsWallFree(p.board, t, {x, y}) && !Rules::HasWayWithWall(p.board, t, {x, y}))
                    cutting.push_back({TickType::ADD_WALL, {x, y}, t, 0});
            }
        }
    }
    ASSERT_EQ(cutting, (std::vector<RobotChoice>{{TickType::ADD_WALL, {1, 2}, H, 0}}));
    for (int penalty = 1; penalty <= 4; ++penalty) {
        ScriptedDraw draw({0}, penalty);
        std::vector<RobotChoice> refused;
        const auto choice = RobotBrain::Think(p, 100, draw.Function(), &refused);
        ASSERT_TRUE(choice);
        EXPECT_EQ(refused, cutting) << "penalty " << penalty;
        EXPECT_FALSE(choice->tickType == TickType::ADD_WALL && choice->target == cutting[0].target &&
                     choice->wallType == cutting[0].wallType);
    }
}

TEST(RobotMoves, TieGoesToFirstNeighbour) {
    // The robot on (5, 2) above the player's pawn on (5, 1): the side-steps (6, 1) and (4, 1) both reach
    // the goal row at once; the step rule lists the right one first, unless a wall closes it.
    const struct {
        std::initializer_list<W> walls;
        Vector2Int target;
    } cases[] = {
        {{}, {6, 1}},
        {{{V, 5, 1}}, {4, 1}},
    };
    for (const auto& c : cases) {
        const RobotPosition p = MakePosition(c.walls, {5, 1}, {5, 2});
        ScriptedDraw draw({99}, 1);
        const auto choice = RobotBrain::Think(p, 45, draw.Function());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->tickType, TickType::MOVE);
        EXPECT_EQ(choice->target, c.target);
    }
}

TEST(RobotMoves, ShutInRobotHasNoAction) {
    // The robot's pawn in the pocket at (1, 9), the player's pawn in its only way out.
    const RobotPosition p = MakePosition({{V, 1, 8}, {H, 1, 7}}, {1, 8}, {1, 9});
    ScriptedDraw draw({0}, 1);
    EXPECT_FALSE(RobotBrain::Think(p, 100, draw.Function()));
}

TEST(RobotScore, PathScores) {
    const struct {
        std::initializer_list<W> walls;
        Vector2Int pawn0, pawn1, cell;
        int goalRow, score;
    } cases[] = {
        {{}, {5, 1}, {5, 9}, {5, 2}, 9, 8},
        {{}, {5, 1}, {5, 9}, {3, 9}, 9, 1},
        // Straight up with a jump over the pawn on (5, 8): six cells, one fewer than walking round it.
        {{}, {5, 1}, {5, 8}, {5, 3}, 9, 6},
        // A wall across columns 1 to 4 below row 9 sends the path round it.
        {{{H, 1, 8}, {H, 3, 8}}, {9, 1}, {9, 9}, {1, 8}, 9, 6},
        // Shut in: no path.
        {{{V, 1, 8}, {H, 1, 7}}, {5, 1}, {5, 9}, {1, 8}, 1, RobotBrain::kNoPath},
    };
    for (const auto& c : cases) {
        const RobotPosition p = MakePosition(c.walls, c.pawn0, c.pawn1);
        const Rules::StepMap& s = p.board.Steps();
        EXPECT_EQ(RobotBrain::BestMoveScore(s, c.cell, c.goalRow), c.score) << c.cell.x << ", " << c.cell.y;
        EXPECT_EQ(LiteralRobot<ReferenceSearch>(p, 0).BestMoveScore(c.cell, c.goalRow), c.score);
        // Below a cap the score is exact; at or above it, it is not below the cap.
        EXPECT_EQ(RobotBrain::BestMoveScore(s, c.cell, c.goalRow, c.score + 1), c.score);
        EXPECT_GE(RobotBrain::BestMoveScore(s, c.cell, c.goalRow, c.score), c.score);
    }
}

}  // namespace
