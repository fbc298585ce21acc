/*
 * Checks which cells a pawn can step to, and in what order, through Rules::GetNeighbours. A
 * hand-written table pins down single situations: plain steps, jumps, side-steps, walls and edges.
 * Off-board cells are then asked for their targets, and last the rule is compared with a reference
 * board on seeded random positions. Order is part of the result throughout, because targets are
 * compared as sequences and not as sets.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BoardFixtures.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

using namespace RulesTest;

namespace {

// Copies the list into a vector, so that one comparison covers length, content and order.
std::vector<Vector2Int> Targets(const Rules::BoardState& b, Vector2Int from) {
    const Rules::NeighbourList list = Rules::GetNeighbours(b, from);
    return {list.begin(), list.end()};
}

// The start cell is kept apart from the pawns, since a search may begin where neither of them
// stands.
struct StepCase {
    const char* name;
    std::vector<W> walls;
    Vector2Int from, pawn0, pawn1;
    std::vector<Vector2Int> targets;  // in the rule's order
};

}  // namespace

TEST(RulesStepRule, TargetsInTheRuleOrder) {
    // Directions come in the order up, down, right, left, and a jump or its side-steps take the
    // place of the blocked direction. A wall {H, x, y} runs above cells (x, y) and (x + 1, y), and
    // {V, x, y} runs right of (x, y) and (x, y + 1). So {H, 4, 4} closes the step from (5, 4) to
    // (5, 5).
    const StepCase table[] = {
        {"plain steps, bottom edge", {}, {5, 1}, {5, 1}, {5, 9}, {{5, 2}, {6, 1}, {4, 1}}},
        {"straight jump", {}, {5, 4}, {5, 4}, {5, 5}, {{5, 6}, {5, 3}, {6, 4}, {4, 4}}},
        {"jump off the board becomes side-steps, right first",
         {},
         {5, 8},
         {5, 8},
         {5, 9},
         {{6, 9}, {4, 9}, {5, 7}, {6, 8}, {4, 8}}},
        {"wall behind the pawn and on its right: left side-step only",
         {{H, 5, 5}, {V, 5, 4}},
         {5, 4},
         {5, 4},
         {5, 5},
         {{4, 5}, {5, 3}, {4, 4}}},
        {"wall between the pawns: nothing upwards",
         {{H, 4, 4}},
         {5, 4},
         {5, 4},
         {5, 5},
         {{5, 3}, {6, 4}, {4, 4}}},
        {"right block side-steps, up first",
         {{V, 2, 5}},
         {1, 5},
         {1, 5},
         {2, 5},
         {{1, 6}, {1, 4}, {2, 6}, {2, 4}}},
        {"side-step against the edge keeps the open side",
         {},
         {1, 8},
         {1, 8},
         {1, 9},
         {{2, 9}, {1, 7}, {2, 8}}},
        {"down jump", {}, {5, 6}, {5, 6}, {5, 5}, {{5, 7}, {5, 4}, {6, 6}, {4, 6}}},
        {"left jump", {}, {5, 5}, {5, 5}, {4, 5}, {{5, 6}, {5, 4}, {6, 5}, {3, 5}}},
        {"left block side-steps against the edge",
         {},
         {2, 3},
         {2, 3},
         {1, 3},
         {{2, 4}, {2, 2}, {3, 3}, {1, 4}, {1, 2}}},
        {"corner cell", {}, {9, 9}, {9, 9}, {1, 1}, {{9, 8}, {8, 9}}},
        {"walled in on three sides", {{H, 4, 3}, {V, 4, 2}, {V, 3, 2}}, {4, 3}, {4, 3}, {9, 9}, {{4, 2}}},
        // Searches also start from cells without a pawn: a jump may not land on the other pawn, and a
        // side-step may not land on it either.
        {"jump target holds the other pawn", {}, {5, 3}, {5, 4}, {5, 5}, {{5, 2}, {6, 3}, {4, 3}}},
        {"side-step target holds the other pawn",
         {{H, 5, 5}},
         {5, 4},
         {5, 5},
         {6, 5},
         {{4, 5}, {5, 3}, {6, 4}, {4, 4}}},
        {"no pawn ever a target", {}, {5, 2}, {5, 1}, {5, 3}, {{5, 4}, {6, 1}, {4, 1}, {6, 2}, {4, 2}}},
    };
    for (const StepCase& c : table) {
        SCOPED_TRACE(c.name);
        const Rules::BoardState b = MakeBoard(c.walls, c.pawn0, c.pawn1);
        EXPECT_EQ(Targets(b, c.from), c.targets);
    }
}

TEST(RulesStepRule, OffBoardCellHasNoTargets) {
    // Cells run from 1 to 9, so 0 and 10 lie just outside, while the last pair is far enough out
    // to catch unchecked indexing.
    const Rules::BoardState b;
    EXPECT_EQ(Rules::GetNeighbours(b, {0, 5}).size(), 0);
    EXPECT_EQ(Rules::GetNeighbours(b, {5, 10}).size(), 0);
    EXPECT_EQ(Rules::GetNeighbours(b, {-30, 200}).size(), 0);
}

// Every cell of many random positions gives the same targets, in the same order, as the rule applied to
// the wall list directly.
TEST(RulesStepRule, AgreesWithTheListRuleOnRandomPositions) {
    // A fixed seed makes the position number in a failure message enough to find the same board
    // again.
    std::mt19937 rng(11);
    for (int position = 0; position < 300; ++position) {
        Rules::BoardState b;
        AddRandomWalls(rng, b, 20);
        b.SetPawn(0, RandomCell(rng));
        // Every third position puts the pawns side by side, so jumps and side-steps come up often.
        const Vector2Int p0 = b.Pawn(0);
        // The neighbour is the cell above, or below on the top row: (4, 9) is paired with (4, 8).
        b.SetPawn(1, position % 3 == 0 ? Vector2Int{p0.x, p0.y == 9 ? 8 : p0.y + 1} : RandomCell(rng));
        // The reference is taken only once walls and both pawns are in place, so the two boards
        // describe the same position.
        const Reference::Board ref = ToReference(b);
        for (int x = 1; x <= 9; ++x) {
            for (int y = 1; y <= 9; ++y) {
                ASSERT_EQ(Targets(b, {x, y}), ref.GetNeighbours({x, y}))
                    << "position " << position << " cell " << x << "," << y;
            }
        }
    }
}
