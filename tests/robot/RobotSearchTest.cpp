// The searching levels: their view of the board agrees with the rules, they only play what the match
// takes, they see a win and a loss one move ahead, and they stop on their clock or node budget.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>

#include "RobotPositions.h"
#include "robot/RobotLevel.h"
#include "robot/Search.h"
#include "robot/SearchBoard.h"
#include "rules/StepRule.h"

namespace RobotSearch {

// Readable actions in failure messages.
inline void PrintTo(const Action& a, std::ostream* os) {
    if (a.kind == Action::MOVE) {
        const Vector2Int c = Rules::ToCell(a.at);
        *os << "move (" << c.x << ", " << c.y << ")";
    } else if (a.kind == Action::WALL) {
        const Vector2Int c = CornerOf(a.at);
        *os << (a.type == WallType::HORIZONTAL ? "H" : "V") << " wall (" << c.x << ", " << c.y << ")";
    } else {
        *os << "pass";
    }
}

}  // namespace RobotSearch

namespace {

using RobotSearch::Action;
using RobotTest::H;
using RobotTest::V;

struct W {
    WallType type;
    int x, y;
};

RobotPosition MakePosition(std::initializer_list<W> walls, Vector2Int pawn0, Vector2Int pawn1, int robotPawn,
                           std::array<int, 2> wallCounts = {0, 0}) {
    RobotPosition p;
    for (const W& w : walls) p.board.AddWall(Models::Wall{{w.x, w.y}, w.type, "Wall-IDle"});
    p.board.SetPawn(0, pawn0);
    p.board.SetPawn(1, pawn1);
    p.robotPawn = robotPawn;
    p.wallCounts = wallCounts;
    return p;
}

// Whether the match takes the choice from the robot's side: a step the step rule offers, or a wall of a
// side with walls left, wholly on the board, meeting no wall and leaving both pawns a way.
::testing::AssertionResult Accepted(const RobotPosition& p, const RobotChoice& c) {
    const Vector2Int pawn = p.board.Pawn(p.robotPawn);
    if (c.tickType == TickType::MOVE) {
        if (Rules::IsStepOffered(p.board, pawn, c.target)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "step to (" << c.target.x << ", " << c.target.y << ")";
    }
    if (p.wallCounts[p.robotPawn] < Rules::kWallsPerSide &&
        Rules::IsWallPlaceable(p.board, c.wallType, c.target) &&
        Rules::HasWayWithWall(p.board, c.wallType, c.target, p.goalRows))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (c.wallType == H ? "H" : "V") << " wall at (" << c.target.x << ", " << c.target.y << ")";
}

// A clock that moves on by `step` seconds each time it is read, as on a machine far slower than this one.
struct SlowClock {
    double step;
    double now = 0;
    RobotSearch::Clock Function() {
        return [this] { return now += step; };
    }
};

RobotDraw FixedDraw() {
    return [](int lo, int) { return lo; };
}

std::optional<RobotChoice> ThinkOnSlowMachine(RobotLevel level, const RobotPosition& p) {
    SlowClock clock{0.01};
    return RobotLevels::Think(level, p, 100, FixedDraw(), clock.Function());
}

constexpr RobotLevel kSearchingLevels[] = {RobotLevel::MEDIUM, RobotLevel::HARD};

// The fewest moves of a pawn to its goal row by plain breadth-first search over the step rule.
int ReferenceDistance(const Rules::StepMap& s, int pawn, int goalRow) {
    std::array<int, Rules::kCellCount> d;
    d.fill(RobotSearch::kNoWay);
    std::deque<Rules::CellIndex> queue{s.pawn[pawn]};
    d[s.pawn[pawn]] = 0;
    while (!queue.empty()) {
        const Rules::CellIndex c = queue.front();
        queue.pop_front();
        if (Rules::RowOf(c) == goalRow) return d[c];
        Rules::CellIndex next[Rules::kMaxNeighbours];
        const int n = Rules::GetNeighbours(s, c, next);
        for (int i = 0; i < n; ++i) {
            if (d[next[i]] != RobotSearch::kNoWay) continue;
            d[next[i]] = d[c] + 1;
            queue.push_back(next[i]);
        }
    }
    return RobotSearch::kNoWay;
}

TEST(SearchBoard, ActionsAndDistancesAgreeWithTheRules) {
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RobotPosition p = RobotTest::RandomPosition(seed).position;
        const RobotSearch::SearchBoard b = RobotSearch::MakeSearchBoard(p);

        std::vector<Action> expected;
        for (Vector2Int cell : Rules::GetNeighbours(p.board, p.board.Pawn(p.robotPawn)))
            expected.push_back({Action::MOVE, Rules::ToIndex(cell), H});
        if (p.wallCounts[p.robotPawn] < Rules::kWallsPerSide) {
            for (int x = 1; x <= RobotSearch::kInnerSide; ++x) {
                for (int y = 1; y <= RobotSearch::kInnerSide; ++y) {
                    for (WallType type : {H, V}) {
                        if (Rules::IsWallPlaceable(p.board, type, {x, y}) &&
                            Rules::HasWayWithWall(p.board, type, {x, y}))
                            expected.push_back(
                                {Action::WALL, static_cast<uint8_t>(RobotSearch::CornerBit({x, y})), type});
                    }
                }
            }
        }
        std::array<Action, RobotSearch::kMaxActions> actions;
        const int n = RobotSearch::LegalActions(b, actions.data());
        EXPECT_EQ(std::vector<Action>(actions.begin(), actions.begin() + n), expected);

        const Rules::MoveSets graph(b.steps);
        for (int pawn = 0; pawn < 2; ++pawn) {
            EXPECT_EQ(RobotSearch::GoalDistance(b, graph, pawn),
                      ReferenceDistance(b.steps, pawn, p.goalRows[pawn]));
        }

        // A wall applied by the search leaves the board the rules would have after it.
        for (int i = 0; i < n; ++i) {
            if (actions[i].kind != Action::WALL) continue;
            RobotSearch::SearchBoard after = b;
            after.Apply(actions[i]);
            RobotPosition q = p;
            q.board.AddWall(
                Models::Wall{Rules::ToModelCell(RobotSearch::CornerOf(actions[i].at)), actions[i].type, ""});
            ++q.wallCounts[p.robotPawn];
            const RobotSearch::SearchBoard expectedAfter = RobotSearch::MakeSearchBoard(q);
            EXPECT_EQ(after.free, expectedAfter.free);
            EXPECT_EQ(after.steps.blocked, expectedAfter.steps.blocked);
            EXPECT_EQ(after.wallsLeft, expectedAfter.wallsLeft);
        }
    }
}

struct Case {
    const char* name;
    RobotPosition position;
};

TEST(SearchLevels, OnlyPlayWhatTheMatchTakes) {
    const Case cases[] = {
        // The player stands one step from its goal in a pocket; the one wall that would stop it cuts its
        // last way, so the robot loses whatever it does, and must still play something the match takes.
        {"losing, the blocking wall cuts the last way",
         MakePosition({{V, 1, 7}, {H, 1, 6}}, {1, 8}, {5, 5}, 1)},
        // The robot faces the player with a wall behind it: the jump is barred, the side-steps are not.
        {"side-steps past a pawn with a wall behind", MakePosition({{H, 4, 3}}, {5, 4}, {5, 5}, 1, {0, 10})},
        {"straight jump, no walls left", MakePosition({}, {5, 4}, {5, 5}, 1, {0, 10})},
        {"jump out of a corridor", MakePosition({{V, 4, 4}, {V, 5, 4}}, {5, 4}, {5, 5}, 1, {3, 10})},
        {"robot playing pawn 0", MakePosition({{H, 4, 6}, {V, 6, 6}}, {5, 6}, {5, 7}, 0, {2, 5})},
        {"walls left but none free near the player",
         MakePosition({{H, 4, 8}, {H, 6, 8}, {V, 3, 7}}, {5, 8}, {2, 2}, 1, {0, 7})},
    };
    for (RobotLevel level : kSearchingLevels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(RobotLevels::Name(level)) + ": " + c.name);
            const auto choice = ThinkOnSlowMachine(level, c.position);
            ASSERT_TRUE(choice.has_value());
            EXPECT_TRUE(Accepted(c.position, *choice));
        }
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(RobotLevels::Name(level)) + ": seed " + std::to_string(seed));
            const RobotPosition p = RobotTest::RandomPosition(seed).position;
            const auto choice = ThinkOnSlowMachine(level, p);
            if (choice) {
                EXPECT_TRUE(Accepted(p, *choice));
            }
        }
    }
}

TEST(SearchLevels, TakeAWinInOne) {
    struct WinCase {
        const char* name;
        RobotPosition position;
        Vector2Int win;
    };
    const WinCase cases[] = {
        {"plain step", MakePosition({}, {7, 7}, {3, 2}, 1), {3, 1}},
        {"jump over the player", MakePosition({}, {5, 2}, {5, 3}, 1), {5, 1}},
        // The step down is walled; a side-step past the player, whose far side is walled, reaches the row.
        {"side-step past the player", MakePosition({{H, 5, 1}, {V, 3, 1}}, {4, 2}, {5, 2}, 1), {4, 1}},
        {"as pawn 0, player about to win too", MakePosition({}, {6, 8}, {2, 2}, 0), {6, 9}},
    };
    for (RobotLevel level : kSearchingLevels) {
        for (const WinCase& c : cases) {
            SCOPED_TRACE(std::string(RobotLevels::Name(level)) + ": " + c.name);
            const auto choice = ThinkOnSlowMachine(level, c.position);
            ASSERT_TRUE(choice.has_value());
            EXPECT_EQ(choice->tickType, TickType::MOVE);
            EXPECT_EQ(choice->target, c.win);
        }
    }
}

TEST(SearchLevels, BlockALossInOne) {
    const Case cases[] = {
        {"player one step from its row", MakePosition({}, {2, 8}, {5, 5}, 1)},
        // The player can only win by jumping over the robot's pawn.
        {"player about to jump over the robot", MakePosition({{H, 4, 8}, {H, 6, 8}}, {5, 7}, {5, 8}, 1)},
        {"robot as pawn 0", MakePosition({{V, 6, 2}}, {5, 5}, {7, 2}, 0)},
    };
    for (RobotLevel level : kSearchingLevels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(RobotLevels::Name(level)) + ": " + c.name);
            const RobotPosition& p = c.position;
            const auto choice = ThinkOnSlowMachine(level, p);
            ASSERT_TRUE(choice.has_value());
            ASSERT_TRUE(Accepted(p, *choice));
            Rules::BoardState after = p.board;
            if (choice->tickType == TickType::MOVE)
                after.SetPawn(p.robotPawn, choice->target);
            else
                after.AddWall(Models::Wall{Rules::ToModelCell(choice->target), choice->wallType, ""});
            const int player = 1 - p.robotPawn;
            for (Vector2Int cell : Rules::GetNeighbours(after, after.Pawn(player)))
                EXPECT_NE(cell.y, p.goalRows[player]) << "the player wins at " << cell.x << ", " << cell.y;
        }
    }
}

TEST(SearchBudget, StopsOnTheClockOfASlowMachine) {
    const RobotPosition midGame =
        MakePosition({{H, 4, 6}, {H, 6, 3}, {V, 3, 4}, {V, 7, 6}, {H, 1, 4}, {H, 8, 5}, {V, 5, 2}, {H, 4, 2}},
                     {4, 5}, {6, 5}, 1, {4, 4});
    for (RobotLevel level : kSearchingLevels) {
        // From a clock that moves a little at each reading to one that is past the deadline at the first.
        for (double step : {0.002, 0.05, 1.0}) {
            SCOPED_TRACE(std::string(RobotLevels::Name(level)) + ": step " + std::to_string(step));
            SlowClock clock{step};
            const auto choice = RobotLevels::Think(level, midGame, 100, FixedDraw(), clock.Function());
            ASSERT_TRUE(choice.has_value());
            EXPECT_TRUE(Accepted(midGame, *choice));
            // The first reading starts the thinking time; the last is the first one at or past its end.
            EXPECT_LT(clock.now - step, step + RobotLevels::SearchLimits(level).seconds);
        }
    }
}

TEST(SearchBudget, StopsAtTheNodeBudget) {
    const RobotPosition p = RobotTest::RandomPosition(7).position;
    RobotSearch::Limits limits{.maxDepth = 12, .maxNodes = 300};
    const RobotSearch::Result r = RobotSearch::Search(RobotSearch::MakeSearchBoard(p), limits);
    ASSERT_TRUE(r.found);
    EXPECT_LE(r.nodes, limits.maxNodes);
    EXPECT_LT(r.depth, limits.maxDepth);
    EXPECT_TRUE(Accepted(p, RobotSearch::ToChoice(r.action, r.score)));
}

TEST(SearchLevels, EasyIsTheOnlineRobot) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RobotTest::RandomCase c = RobotTest::RandomPosition(seed);
        RobotTest::RecordingDraw levelDraw(seed), robotDraw(seed);
        EXPECT_EQ(RobotLevels::Think(RobotLevel::EASY, c.position, c.botLevel, levelDraw.Function()),
                  RobotBrain::Think(c.position, c.botLevel, robotDraw.Function()));
        EXPECT_EQ(levelDraw.draws, robotDraw.draws);
    }
}

TEST(SearchLevels, NamesRoundTrip) {
    for (RobotLevel level : {RobotLevel::EASY, RobotLevel::MEDIUM, RobotLevel::HARD})
        EXPECT_EQ(RobotLevels::FromName(RobotLevels::Name(level)), level);
    EXPECT_FALSE(RobotLevels::FromName("Hard").has_value());
    EXPECT_FALSE(RobotLevels::FromName("").has_value());
}

}  // namespace
