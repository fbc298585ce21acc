#pragma once
#include <array>
#include <cstdint>

#include "robot/RobotBrain.h"
#include "rules/BoardState.h"
#include "rules/BoardTypes.h"
#include "rules/CellSet.h"
#include "rules/MoveSets.h"
#include "rules/StepRule.h"

// The position the searching levels work on: the step map of the match's board, which walls may still go
// where, the walls each side has left, the goal rows and the side to move. Small and trivially copyable,
// so each node of the search is a copy on the stack.
namespace RobotSearch {

// Walls may only stand on the inner corners (1..8, 1..8); bit (x - 1) + 8 * (y - 1) is corner (x, y).
inline constexpr int kInnerSide = Rules::kColumns - 1;
inline constexpr int kCornerCount = kInnerSide * kInnerSide;
static_assert(kCornerCount == 64, "one bit per inner corner of a 64-bit mask");
using CornerMask = uint64_t;

constexpr int CornerBit(Vector2Int corner) {
    return (corner.x - 1) + kInnerSide * (corner.y - 1);
}
constexpr Vector2Int CornerOf(int bit) {
    return {bit % kInnerSide + 1, bit / kInnerSide + 1};
}

// One action, packed:
//   kind  MOVE: `at` is the target cell (a CellIndex)
//         WALL: `at` is the midpoint's corner bit, `type` its orientation
struct Action {
    enum Kind : uint8_t { MOVE, WALL, PASS };
    Kind kind = PASS;
    uint8_t at = 0;
    WallType type = WallType::HORIZONTAL;
    constexpr bool operator==(const Action&) const = default;
};

// Moves of one pawn plus every wall of both types.
inline constexpr int kMaxActions = Rules::kMaxNeighbours + 2 * kCornerCount;

struct SearchBoard {
    Rules::StepMap steps;
    // The inner corners where a wall of each type meets no other wall. Exact for the match's board (taken
    // from the wall rules when the search starts) and narrowed as the search adds walls, since a wall can
    // only ever take places away.
    std::array<CornerMask, Rules::kWallTypeCount> free{};
    std::array<int8_t, Rules::kPawnCount> wallsLeft{};
    std::array<int8_t, Rules::kPawnCount> goalRow{};
    int8_t toMove = 0;

    constexpr int Other() const { return 1 - toMove; }
    Rules::CellIndex Pawn(int p) const { return steps.pawn[p]; }
    bool OnGoal(int p) const {
        return steps.pawn[p] != Rules::kNoCell && Rules::RowOf(steps.pawn[p]) == goalRow[p];
    }
    bool IsFree(WallType type, int bit) const { return (free[static_cast<int>(type)] >> bit) & 1u; }

    // The side to move's action, then the turn passes. A wall narrows the free places of both types.
    void Apply(Action a);
};

// The robot's side to move in the match's position.
SearchBoard MakeSearchBoard(const RobotPosition& position);

// Fewest moves from the pawn's cell to its goal row with the pawns where they stand; kNoWay when the
// row cannot be reached. The step rule's moves come from `graph`, the moves of `board.steps`.
inline constexpr int kNoWay = 0xFF;
int GoalDistance(const SearchBoard& board, const Rules::MoveSets& graph, int pawn);

// The cells on some shortest way of the pawn to its goal row, the pawn's cell included; empty when it has
// none.
Rules::CellSet ShortestWayCells(const SearchBoard& board, const Rules::MoveSets& graph, int pawn);

// Every action the match would accept from the side to move, moves first in the step rule's order, then
// the walls by corner (x, then y) with the horizontal one first: walls on free corners, while walls are
// left, that leave both pawns a way. Written into `out`; returns the count.
int LegalActions(const SearchBoard& board, Action* out);

// The inner corners whose wall touches one of `cells` (a wall touches the four cells around its
// midpoint).
CornerMask CornersTouching(Rules::CellSet cells);

RobotChoice ToChoice(Action a, int score);

}  // namespace RobotSearch
