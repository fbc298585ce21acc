/*
 * Checks the board's wall list, with its border walls first and the placed ones after, together
 * with the faster forms that answer wall and step questions. Hand-written boards pin down the
 * border order, the cells a wall separates, and what adding and removing do to the list. A long
 * run of random edits then compares the answers with a reference board rebuilt from the list after
 * every edit. Tests that change walls or pawns often end with IsConsistent, since a removal must
 * update both the list and the forms derived from it.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "BoardFixtures.h"
#include "rules/BoardState.h"

using namespace RulesTest;
using Rules::BoardState;
using Rules::kBorderWallCount;

// The order matters because walls are addressed by their index in the list. Two walls are added
// per step along a side, so a side pair takes 18 entries: index 35 is 18 + 2 * 8 + 1, the ninth
// wall of the second group on its far side, which is H at (9, 10).
TEST(RulesBoardState, BorderWallsComeInTheMatchOrder) {
    const auto& walls = Rules::BorderWalls();
    ASSERT_EQ(walls.size(), 72u);
    struct Expect {
        int index;
        WallType type;
        int x, y;
    };
    // Rows 0 and 9 alternate, then rows -1 and 10, then columns 0 and 9, then columns -1 and 10.
    const Expect table[] = {
        {0, H, 1, 0},   {1, H, 1, 9},   {2, H, 2, 0},   {3, H, 2, 9},   {16, H, 9, 0},  {17, H, 9, 9},
        {18, H, 1, -1}, {19, H, 1, 10}, {35, H, 9, 10}, {36, V, 0, 1},  {37, V, 9, 1},  {38, V, 0, 2},
        {53, V, 9, 9},  {54, V, -1, 1}, {55, V, 10, 1}, {70, V, -1, 9}, {71, V, 10, 9},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(walls[e.index].WallType, e.type);
        EXPECT_EQ(walls[e.index].Cell, (Models::Cell{e.x, e.y}));
        EXPECT_TRUE(walls[e.index].wallName.empty());
    }
    // The table above samples only some entries; this loop covers all 36 pairs.
    for (int i = 0; i < 72; i += 2) {
        // Each pair is the near side and the mirrored far side of the same ring.
        const auto& a = walls[i];
        const auto& b = walls[i + 1];
        EXPECT_EQ(a.WallType, b.WallType);
        if (a.WallType == H) {
            EXPECT_EQ(a.Cell.x, b.Cell.x);
            // One sum serves both rings, as 0 + 9 and -1 + 10 both make 9.
            EXPECT_EQ(a.Cell.y + b.Cell.y, 9);
        } else {
            EXPECT_EQ(a.Cell.y, b.Cell.y);
            EXPECT_EQ(a.Cell.x + b.Cell.x, 9);
        }
    }
    // The pair checks would still pass if a pair were repeated in place of another, so the walls
    // are also counted without duplicates.
    std::set<std::tuple<int, int, int>> distinct;
    for (const auto& w : walls) distinct.insert({static_cast<int>(w.WallType), w.Cell.x, w.Cell.y});
    EXPECT_EQ(distinct.size(), 72u);
}

TEST(RulesBoardState, NewBoardHasTheBorderAndPawnsOnTheirStartCells) {
    BoardState b;
    EXPECT_EQ(b.Walls().size(), 72u);
    EXPECT_EQ(b.PlacedWallCount(), 0u);
    EXPECT_TRUE(std::equal(b.Walls().begin(), b.Walls().end(), Rules::BorderWalls().begin()));
    EXPECT_EQ(b.Pawn(0), (Vector2Int{5, 1}));
    EXPECT_EQ(b.Pawn(1), (Vector2Int{5, 9}));
    EXPECT_TRUE(b.IsConsistent());
}

TEST(RulesBoardState, EdgesAreClosedByTheBorderWalls) {
    BoardState b;
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(b.HasWall({i, 9}, Rules::UP));
        EXPECT_TRUE(b.HasWall({i, 1}, Rules::DOWN));
        EXPECT_TRUE(b.HasWall({9, i}, Rules::RIGHT));
        EXPECT_TRUE(b.HasWall({1, i}, Rules::LEFT));
        // One row or column inside the edge, the same direction must be open: the border closes
        // nothing between two cells of the board.
        EXPECT_FALSE(b.HasWall({i, 8}, Rules::UP));
        EXPECT_FALSE(b.HasWall({i, 2}, Rules::DOWN));
        EXPECT_FALSE(b.HasWall({8, i}, Rules::RIGHT));
        EXPECT_FALSE(b.HasWall({2, i}, Rules::LEFT));
    }
}

TEST(RulesBoardState, WallSeparatesExactlyItsFourCells) {
    struct Case {
        W wall;
        Vector2Int cell;
        bool up, down, right, left;
    };
    // H at (4, 5) lies between rows 5 and 6 and spans columns 4 and 5; V at (4, 5) lies between
    // columns 4 and 5 and spans rows 5 and 6. The last two cells for each wall lie just beyond its
    // ends and must stay open on all sides.
    const Case table[] = {
        {{H, 4, 5}, {4, 5}, true, false, false, false},  {{H, 4, 5}, {5, 5}, true, false, false, false},
        {{H, 4, 5}, {4, 6}, false, true, false, false},  {{H, 4, 5}, {5, 6}, false, true, false, false},
        {{H, 4, 5}, {3, 5}, false, false, false, false}, {{H, 4, 5}, {6, 5}, false, false, false, false},
        {{V, 4, 5}, {4, 5}, false, false, true, false},  {{V, 4, 5}, {4, 6}, false, false, true, false},
        {{V, 4, 5}, {5, 5}, false, false, false, true},  {{V, 4, 5}, {5, 6}, false, false, false, true},
        {{V, 4, 5}, {4, 4}, false, false, false, false}, {{V, 4, 5}, {4, 7}, false, false, false, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message()
                     << "wall " << c.wall.x << "," << c.wall.y << " cell " << c.cell.x << "," << c.cell.y);
        BoardState b = MakeBoard({c.wall});
        EXPECT_EQ(b.HasWall(c.cell, Rules::UP), c.up);
        EXPECT_EQ(b.HasWall(c.cell, Rules::DOWN), c.down);
        EXPECT_EQ(b.HasWall(c.cell, Rules::RIGHT), c.right);
        EXPECT_EQ(b.HasWall(c.cell, Rules::LEFT), c.left);
    }
}

TEST(RulesBoardState, RemovingAWallOpensOnlyWhatNoOtherWallStillCloses) {
    // The same wall twice (a received wall is not checked for overlap) and an overlapping one.
    BoardState b = MakeBoard({{H, 4, 5}, {H, 4, 5}, {H, 5, 5}});
    // The index counts from the start of the whole list, so kBorderWallCount is the first placed
    // wall. Once it is erased its duplicate moves down to the same index, which is why the next
    // removal repeats the call.
    ASSERT_TRUE(b.RemoveWallAt(kBorderWallCount));
    EXPECT_TRUE(b.HasWall({4, 5}, Rules::UP));
    ASSERT_TRUE(b.RemoveWallAt(kBorderWallCount));
    // Column 4 was closed by the two equal walls alone, while column 5 is also under the wall at
    // (5, 5), which spans columns 5 and 6.
    EXPECT_FALSE(b.HasWall({4, 5}, Rules::UP));
    EXPECT_TRUE(b.HasWall({5, 5}, Rules::UP));
    EXPECT_TRUE(b.HasWall({6, 5}, Rules::UP));
    ASSERT_TRUE(b.RemoveLastWall());
    EXPECT_FALSE(b.HasWall({5, 5}, Rules::UP));
    EXPECT_FALSE(b.CheckHasWallInWallPoint({5, 5}));
    EXPECT_TRUE(b.IsConsistent());
}

TEST(RulesBoardState, BorderWallsCannotBeRemoved) {
    BoardState b = MakeBoard({{V, 2, 2}});
    // The first call takes the one placed wall; the second finds only border walls and must
    // refuse.
    EXPECT_TRUE(b.RemoveLastWall());
    EXPECT_FALSE(b.RemoveLastWall());
    EXPECT_FALSE(b.RemoveWallAt(0));
    EXPECT_FALSE(b.RemoveWallAt(71));
    // An index past the end of the list is refused too, with the list left as it was.
    EXPECT_FALSE(b.RemoveWallAt(500));
    EXPECT_EQ(b.Walls().size(), 72u);
    EXPECT_TRUE(b.HasWall({1, 3}, Rules::LEFT));
}

TEST(RulesBoardState, RemovingFromTheMiddleKeepsTheOrderOfTheRest) {
    BoardState b = MakeBoard({{H, 1, 1}, {V, 3, 3}, {H, 6, 6}});
    // Index 73 is the V wall; the wall at (6, 6) then moves from 74 to 73 with its name.
    ASSERT_TRUE(b.RemoveWallAt(kBorderWallCount + 1));
    ASSERT_EQ(b.PlacedWallCount(), 2u);
    EXPECT_EQ(b.Walls()[72].Cell, (Models::Cell{1, 1}));
    EXPECT_EQ(b.Walls()[73].Cell, (Models::Cell{6, 6}));
    EXPECT_EQ(b.Walls()[73].wallName, "Wall-IDle");
    EXPECT_FALSE(b.HasWall({3, 3}, Rules::RIGHT));
}

TEST(RulesBoardState, WallsAndPawnsOffTheBoardAreKeptButBlockNothing) {
    BoardState b = MakeBoard({{H, 100, -40}, {V, 12, 3}}, {20, -5}, {5, 9});
    EXPECT_EQ(b.PlacedWallCount(), 2u);
    EXPECT_TRUE(b.CheckHasWallInWallPoint({100, -40}));
    EXPECT_TRUE(b.CheckHasWallInWallPoint({100, -40}, H));
    EXPECT_FALSE(b.CheckHasWallInWallPoint({100, -40}, V));
    // Questions about cells off the board still find the wall in the list, although the step map
    // below has no place for it.
    EXPECT_TRUE(b.HasWall({100, -40}, Rules::UP));
    EXPECT_TRUE(b.HasPiece({20, -5}));
    EXPECT_EQ(b.Steps().pawn[0], Rules::kNoCell);
    EXPECT_EQ(b.Steps().blocked, BoardState().Steps().blocked);
    EXPECT_TRUE(b.IsConsistent());
}

TEST(RulesBoardState, CopyIsIndependentOfTheOriginal) {
    const BoardState match = MakeBoard({{H, 4, 4}});
    BoardState trial = match;
    trial.AddWall(Models::Wall{{6, 6}, V, ""});
    trial.SetPawn(1, {1, 1});
    EXPECT_EQ(match.PlacedWallCount(), 1u);
    EXPECT_FALSE(match.HasWall({6, 6}, Rules::RIGHT));
    EXPECT_EQ(match.Pawn(1), (Vector2Int{5, 9}));
    EXPECT_TRUE(trial.HasWall({6, 6}, Rules::RIGHT));
}

// Random adds and removes, including duplicates and corners outside the board: after each change the fast
// forms answer every wall question exactly as a scan of the list does.
TEST(RulesBoardState, FastFormsAgreeWithTheListThroughRandomEdits) {
    // A fixed seed makes a failure come back at the same step.
    std::mt19937 rng(7);
    BoardState b;
    // The range runs past the board on both sides, so walls land on it, across its edge and wholly
    // outside.
    auto corner = [&] { return std::uniform_int_distribution<int>(-2, 11)(rng); };
    for (int step = 0; step < 400; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 9)(rng);
        // With nothing placed an add is forced, whatever was drawn. This also keeps the index draw
        // below valid, since its range from 72 to size - 1 would otherwise be empty.
        if (action < 6 || b.PlacedWallCount() == 0) {
            b.AddWall(Models::Wall{{corner(), corner()}, action % 2 ? V : H, ""});
        } else if (action < 8) {
            b.RemoveLastWall();
        } else {
            const auto idx = std::uniform_int_distribution<std::size_t>(72, b.Walls().size() - 1)(rng);
            b.RemoveWallAt(idx);
        }
        // Pawn 0 moves at steps 0, 80, 160 and so on, pawn 1 at 40, 120, 200 and so on, possibly
        // to a cell off the board.
        if (step % 40 == 0) b.SetPawn(step % 80 == 0 ? 0 : 1, {corner(), corner()});
        ASSERT_TRUE(b.IsConsistent()) << "step " << step;
        const Reference::Board ref = ToReference(b);
        // The scan reaches two cells beyond each edge, so the answers for cells off the board are
        // compared as well.
        for (int x = -1; x <= 11; ++x) {
            for (int y = -1; y <= 11; ++y) {
                const Vector2Int c{x, y};
                ASSERT_EQ(b.HasWall(c, Rules::UP), ref.HasUpWall(c)) << x << "," << y;
                ASSERT_EQ(b.HasWall(c, Rules::DOWN), ref.HasDownWall(c)) << x << "," << y;
                ASSERT_EQ(b.HasWall(c, Rules::RIGHT), ref.HasRightWall(c)) << x << "," << y;
                ASSERT_EQ(b.HasWall(c, Rules::LEFT), ref.HasLeftWall(c)) << x << "," << y;
                ASSERT_EQ(b.CheckHasWallInWallPoint(c, H), ref.HasWallAt(x, y, H));
                ASSERT_EQ(b.CheckHasWallInWallPoint(c, V), ref.HasWallAt(x, y, V));
            }
        }
    }
}

TEST(RulesBoardState, StepMapOfAnyListKeepsTheEdgesClosed) {
    // Even a list without its border walls cannot let a step leave the board.
    const Rules::StepMap bare =
        Rules::MakeStepMap({Models::Wall{{3, 3}, H, ""}}, {Vector2Int{5, 1}, Vector2Int{5, 9}});
    // MakeBoard's default pawns stand on the same cells as those given above, so both maps can be
    // compared in full.
    const BoardState full = MakeBoard({{H, 3, 3}});
    EXPECT_EQ(bare.blocked, full.Steps().blocked);
    EXPECT_EQ(bare.pawn, full.Steps().pawn);
}

TEST(RulesBoardState, WallOfNeitherTypeIsRefusedAndBlocksNothing) {
    const auto bogus = static_cast<WallType>(7);
    BoardState b;
    EXPECT_FALSE(b.AddWall(Models::Wall{{4, 4}, bogus, ""}));
    EXPECT_EQ(b.PlacedWallCount(), 0u);

    // Asked once on the board and once far off it, as the type must match nothing in either place.
    EXPECT_FALSE(b.CheckHasWallInWallPoint({4, 4}, bogus));
    EXPECT_FALSE(b.CheckHasWallInWallPoint({40, 4}, bogus));
    EXPECT_TRUE(b.IsConsistent());

    // A list that holds one anyway blocks nothing with it.
    std::vector<Models::Wall> walls = b.Walls();
    // Pushing onto a copy of the list goes around the refusal in AddWall, so MakeStepMap itself
    // has to skip the wall.
    walls.push_back(Models::Wall{{4, 4}, bogus, ""});
    const Rules::StepMap steps = Rules::MakeStepMap(walls, Rules::kStartCell);
    EXPECT_EQ(steps.blocked, b.Steps().blocked);
    EXPECT_EQ(steps.open, b.Steps().open);
}
