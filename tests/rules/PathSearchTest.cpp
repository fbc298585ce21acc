/*
 * Checks the path search and the goal-row tests of the rules core in two ways: against tables of
 * positions with their expected results, and against the slower reference search on random
 * positions. Each compared position is built once as a core board and converted for the reference,
 * so both sides judge the same walls and pawns. Paths are compared cell by cell, which pins down
 * the choice between equally short paths as well as the length.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BoardFixtures.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"

using namespace RulesTest;
using Utils::PathfindingResult;

namespace {

// Copies only the first length cells, so the result compares directly with a table row or a
// reference path. A path of length 0 gives an empty vector, the same value the table uses for
// NOT_FOUND.
std::vector<Vector2Int> PathCells(const Rules::Path& p) {
    std::vector<Vector2Int> cells;
    for (int i = 0; i < p.length; ++i) cells.push_back(p[i]);
    return cells;
}

struct PathCase {
    const char* name;
    std::vector<W> walls;
    Vector2Int pawn0, pawn1, first, target;
    std::vector<Vector2Int> path;  // empty: NOT_FOUND
};

Rules::BoardState RandomBoard(std::mt19937& rng, int maxWalls) {
    Rules::BoardState b;
    AddRandomWalls(rng, b, maxWalls);
    b.SetPawn(0, RandomCell(rng));
    b.SetPawn(1, RandomCell(rng));
    return b;
}

}  // namespace

TEST(RulesPathSearch, KnownPaths) {
    // A horizontal wall at (5,1) lies on top of cells (5,1) and (6,1). The detour to (5,3) on the
    // left costs 1 + 2 + 1 = 4, while the right side would need column 7 and cost 6. In the
    // closed-in row the horizontal walls roof columns 1 to 6, and the vertical wall at (6,1) shuts
    // the right side of (6,1) and (6,2).
    const PathCase table[] = {
        {"start is the target", {}, {5, 1}, {5, 9}, {5, 1}, {5, 1}, {{5, 1}}},
        {"straight run", {}, {5, 1}, {5, 9}, {5, 1}, {5, 5}, {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {"a jump counts 2 and saves a cell",
         {},
         {5, 1},
         {5, 2},
         {5, 1},
         {5, 9},
         {{5, 1}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        // Up and right reach (1,2) and (2,1) with equal costs; the one added first, up, is expanded first.
        {"equal picks keep insertion order", {}, {1, 1}, {9, 9}, {1, 1}, {2, 2}, {{1, 1}, {1, 2}, {2, 2}}},
        {"a cell holding a pawn cannot be reached", {}, {5, 1}, {5, 9}, {5, 1}, {5, 9}, {}},
        {"around a wall",
         {{H, 5, 1}},
         {5, 1},
         {9, 9},
         {5, 1},
         {5, 3},
         {{5, 1}, {4, 1}, {4, 2}, {4, 3}, {5, 3}}},
        {"closed in", {{H, 1, 1}, {H, 3, 1}, {H, 5, 1}, {V, 6, 1}}, {5, 1}, {5, 9}, {5, 1}, {5, 9}, {}},
    };
    for (const PathCase& c : table) {
        SCOPED_TRACE(c.name);
        const Rules::BoardState b = MakeBoard(c.walls, c.pawn0, c.pawn1);
        Rules::Path path;
        const auto result = Rules::FindPath(b, c.first, c.target, &path);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.path.empty() ? PathfindingResult::NOT_FOUND : PathfindingResult::FOUND);
        EXPECT_EQ(PathCells(path), c.path);
        // PathLength counts cells and includes the start: the straight run of four steps gives 5,
        // a start on the target gives 1, and 0 means there is no path.
        EXPECT_EQ(Rules::PathLength(b.Steps(), c.first, c.target), static_cast<int>(c.path.size()));
        // The plain transcription agrees.
        Reference::Search ref;
        std::vector<Vector2Int> refPath;
        const auto refResult = ref.FindPath(ToReference(b), c.first, c.target, &refPath);
        EXPECT_EQ(refResult,
                  c.path.empty() ? Reference::Search::Outcome::NOT_FOUND : Reference::Search::Outcome::FOUND);
        if (!c.path.empty()) {
            EXPECT_EQ(refPath, c.path);
        }
    }
}

TEST(RulesPathSearch, OffBoardTargetGivesNoOutcomeAndOffBoardStartNoPath) {
    const Rules::BoardState b;
    Rules::Path path;
    // The path starts with a non-zero length, so the later check for 0 shows that a failing search
    // resets it.
    path.length = 5;
    EXPECT_FALSE(Rules::FindPath(b, {5, 1}, {0, 9}, &path).has_value());
    EXPECT_FALSE(Rules::FindPath(b, {5, 1}, {5, 10}, &path).has_value());
    EXPECT_EQ(Rules::FindPath(b, {5, 0}, {5, 5}, &path), PathfindingResult::NOT_FOUND);
    EXPECT_EQ(path.length, 0);
    // PathLength returns a plain number, so an off-board target and an unreachable one both come
    // out as 0.
    EXPECT_EQ(Rules::PathLength(b.Steps(), {5, 1}, {10, 1}), 0);
}

// The whole search, path for path, against the transcription with shared, never-cleared nodes; one
// reference searcher serves all positions, so stale costs from earlier searches are in play.
TEST(RulesPathSearch, AgreesWithTheListSearchOnRandomPositions) {
    std::mt19937 rng(23);
    Reference::Search ref;
    int found = 0, notFound = 0;
    for (int position = 0; position < 150; ++position) {
        const Rules::BoardState b = RandomBoard(rng, 40);
        const Reference::Board rb = ToReference(b);
        for (int probe = 0; probe < 12; ++probe) {
            const Vector2Int first = RandomCell(rng);
            const Vector2Int target = RandomCell(rng);
            Rules::Path path;
            const auto result = Rules::FindPath(b, first, target, &path);
            std::vector<Vector2Int> refPath;
            const auto refResult = ref.FindPath(rb, first, target, &refPath);
            ASSERT_TRUE(result.has_value());
            if (refResult == Reference::Search::Outcome::FOUND) {
                ++found;
                ASSERT_EQ(*result, PathfindingResult::FOUND) << "position " << position;
                // Equal length is not enough here: the core must also break ties the way the
                // reference does, by neighbour order and by the earliest node added.
                ASSERT_EQ(PathCells(path), refPath) << "position " << position;
            } else {
                ++notFound;
                ASSERT_EQ(*result, PathfindingResult::NOT_FOUND) << "position " << position;
            }
        }
    }
    // Both outcomes must actually have been exercised.
    EXPECT_GT(found, 100);
    EXPECT_GT(notFound, 20);
}

TEST(RulesPathSearch, GoalRowProbesAgreeWithTheFlood) {
    std::mt19937 rng(5);
    Reference::Search ref;
    int blocked = 0;
    for (int position = 0; position < 300; ++position) {
        const Rules::BoardState b = RandomBoard(rng, 60);
        const Reference::Board rb = ToReference(b);
        for (int pawn = 0; pawn < 2; ++pawn) {
            for (int goal : {1, 9, 4}) {
                const bool expected = ref.IsWayToReachTheGoal(rb, pawn, goal);
                // Adds 1 for each goal row the pawn cannot reach; the final check needs more than
                // 20 of them among 300 * 2 * 3 = 1800 probes.
                blocked += !expected;
                ASSERT_EQ(Rules::IsWayToReachTheGoal(b.Steps(), pawn, goal), expected)
                    << "position " << position << " pawn " << pawn << " goal " << goal;
            }
        }
    }
    EXPECT_GT(blocked, 20);
}

TEST(RulesPathSearch, WayToTheGoalRow) {
    struct Case {
        const char* name;
        std::vector<W> walls;
        Vector2Int pawn0, pawn1;
        bool way0, way1;
    };
    // Horizontal walls at columns 1, 3, 5 and 7 of row 8 cover columns 1 to 8, two each, and leave
    // column 9. With walls at 1, 3, 6 and 8 the gap is column 5.
    const Case table[] = {
        {"empty board", {}, {5, 1}, {5, 9}, true, true},
        {"goal row open only at column 9",
         {{H, 1, 8}, {H, 3, 8}, {H, 5, 8}, {H, 7, 8}},
         {5, 1},
         {5, 9},
         true,
         true},
        {"pawn 0 closed into row 1",
         {{H, 1, 1}, {H, 3, 1}, {H, 5, 1}, {V, 6, 1}},
         {5, 1},
         {5, 9},
         false,
         true},
        {"standing on the goal row", {}, {3, 9}, {7, 1}, true, true},
        // The only gap into row 9 ends in the rival's cell, with the edge behind it and walls on both
        // sides: it can be neither entered, jumped over nor side-stepped past.
        {"rival pawn plugs the last gap",
         {{H, 1, 8}, {H, 3, 8}, {H, 6, 8}, {H, 8, 8}, {V, 4, 8}, {V, 5, 8}},
         {5, 1},
         {5, 9},
         false,
         true},
        {"the same gap without the rival in it",
         {{H, 1, 8}, {H, 3, 8}, {H, 6, 8}, {H, 8, 8}, {V, 4, 8}, {V, 5, 8}},
         {5, 1},
         {1, 5},
         true,
         true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const Rules::BoardState b = MakeBoard(c.walls, c.pawn0, c.pawn1);
        EXPECT_EQ(Rules::IsWayToReachTheGoal(b.Steps(), 0, 9), c.way0);
        EXPECT_EQ(Rules::IsWayToReachTheGoal(b.Steps(), 1, 1), c.way1);
        // HasWay is given no goals here and must match pawn 0 heading for row 9 and pawn 1 for row
        // 1, so one shut-in pawn makes it false.
        EXPECT_EQ(Rules::HasWay(b), c.way0 && c.way1);
    }
}

TEST(RulesPathSearch, GoalRowOffTheBoardOrPawnOffTheBoardHasNoWay) {
    Rules::BoardState b;
    EXPECT_FALSE(Rules::IsWayToReachTheGoal(b.Steps(), 0, 0));
    EXPECT_FALSE(Rules::IsWayToReachTheGoal(b.Steps(), 0, 10));
    EXPECT_FALSE(Rules::IsWayToReachTheGoal(b.Steps(), 2, 9));
    // Goal row 1 is valid, so the false results below come from the pawn's position. HasWay needs
    // both pawns, so one off the board is enough.
    b.SetPawn(1, {5, 12});
    EXPECT_FALSE(Rules::IsWayToReachTheGoal(b.Steps(), 1, 1));
    EXPECT_FALSE(Rules::HasWay(b));
}

TEST(RulesPathSearch, TrialWallIsJudgedWithoutChangingTheBoard) {
    // Row 1 from column 1 to 6 is roofed over; pawn 0 on (5, 1) gets out only past (6, 1) to the right.
    const Rules::BoardState b = MakeBoard({{H, 1, 1}, {H, 3, 1}, {H, 5, 1}});
    const auto stepsBefore = b.Steps().blocked;
    const auto wallsBefore = b.Walls();
    // The wall at (6,1) closes the last exit, at the right of column 6. At (7,1) it leaves cell
    // (7,1) within reach, and that cell has no roof, so pawn 0 climbs out there.
    EXPECT_FALSE(Rules::HasWayWithWall(b, V, {6, 1}));
    EXPECT_TRUE(Rules::HasWayWithWall(b, V, {7, 1}));
    EXPECT_TRUE(Rules::HasWay(b));
    EXPECT_EQ(b.Steps().blocked, stepsBefore);
    EXPECT_EQ(b.Walls(), wallsBefore);

    // Placing the same wall for real must give the verdict of the trial, and taking it back must
    // restore the way.
    Rules::BoardState placed = b;
    placed.AddWall(Models::Wall{{6, 1}, V, ""});
    EXPECT_FALSE(Rules::HasWay(placed));
    ASSERT_TRUE(placed.RemoveLastWall());
    EXPECT_TRUE(Rules::HasWay(placed));
}
