#pragma once
#include <array>
#include <optional>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"
#include "rules/PathfindingResult.h"

namespace Rules {

// A path as the search returns it: the cells from the first cell to the target, both included, in
// walking order. A search whose first cell is its target gives that one cell.
struct Path {
    int length = 0;
    std::array<CellIndex, kCellCount> cells{};
    Vector2Int operator[](int i) const { return ToCell(cells[i]); }
};

// A* over the step rule, with the pawns where they stand now (the searching pawn's own cell counts as
// occupied, so it may be jumped over like any pawn). Step costs are the Manhattan length of the move: 1
// for a plain step, 2 for a straight jump or a side-step. The open list keeps insertion order; the pick
// is the smallest fCost, then the smallest hCost, then the earliest in the list.
//
// Returns nothing when `target` is off the board (no outcome is reported at all); otherwise FOUND with
// the path written to `path` (when given), or NOT_FOUND once everything reachable has been closed. A
// first cell off the board reaches nothing. All working state is on the stack: no allocation, and
// searches on different threads are independent.
std::optional<Utils::PathfindingResult> FindPath(const StepMap& steps, Vector2Int firstCell,
                                                 Vector2Int targetCell, Path* path = nullptr);
inline std::optional<Utils::PathfindingResult> FindPath(const BoardState& board, Vector2Int firstCell,
                                                        Vector2Int targetCell, Path* path = nullptr) {
    return FindPath(board.Steps(), firstCell, targetCell, path);
}

// Number of cells on the path FindPath returns, 0 when it returns none.
int PathLength(const StepMap& steps, Vector2Int firstCell, Vector2Int targetCell);

// Whether pawn `pieceIndex` can reach some cell of row `goalRow`. This is exactly "some probe of FindPath
// from the pawn's cell to (x, goalRow), x = 1..9, is FOUND", since A* finds a target precisely when the
// step rule can reach it; it is answered with one flood over the board instead of up to nine searches.
// A row off the board, or a pawn off the board, has no way.
bool IsWayToReachTheGoal(const StepMap& steps, int pieceIndex, int goalRow);

// Whether both pawns can reach their goal rows; pawn 1 is only looked at when pawn 0 can.
bool HasWay(const StepMap& steps, const std::array<int, kPawnCount>& goalRows = kGoalRow);
inline bool HasWay(const BoardState& board, const std::array<int, kPawnCount>& goalRows = kGoalRow) {
    return HasWay(board.Steps(), goalRows);
}

// Whether both pawns would still have a way with one more wall on the board; the board is not changed.
bool HasWayWithWall(const StepMap& steps, WallType type, Vector2Int midpoint,
                    const std::array<int, kPawnCount>& goalRows = kGoalRow);
inline bool HasWayWithWall(const BoardState& board, WallType type, Vector2Int midpoint,
                           const std::array<int, kPawnCount>& goalRows = kGoalRow) {
    return HasWayWithWall(board.Steps(), type, midpoint, goalRows);
}

}  // namespace Rules
