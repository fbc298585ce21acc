/*
 * Answers two questions about a board: which cells a shortest path runs through, and whether a
 * goal row can be reached at all. FindPath is an A* search whose working arrays live on the stack,
 * so calls share no state. The yes-or-no checks skip it and use the flood in Reaches, since they
 * need no route. HasWayWithWall builds on HasWay, which asks for each pawn in turn.
 */
#include "rules/PathSearch.h"

#include <cstring>

#include "rules/MoveSets.h"
#include "rules/StepRule.h"

namespace Rules {
namespace {

enum NodeState : uint8_t { UNSEEN, OPEN, CLOSED };

}  // namespace

std::optional<Utils::PathfindingResult> FindPath(const StepMap& s, Vector2Int firstCell,
                                                 Vector2Int targetCell, Path* path) {
    using Utils::PathfindingResult;
    // An off-board target gives no result at all and leaves path untouched, while an off-board
    // start counts as not found with length 0.
    if (!IsOnBoard(targetCell)) return std::nullopt;
    if (path) path->length = 0;
    if (!IsOnBoard(firstCell)) return PathfindingResult::NOT_FOUND;

    const CellIndex start = ToIndex(firstCell);
    const CellIndex target = ToIndex(targetCell);
    // Costs of cells not yet seen in this search are never read, so only the state needs clearing.
    std::array<int16_t, kCellCount> g;
    std::array<int16_t, kCellCount> h;
    std::array<CellIndex, kCellCount> parent;
    std::array<uint8_t, kCellCount> state;
    std::memset(state.data(), UNSEEN, state.size());
    // A cell is added only when it turns from UNSEEN to OPEN, which happens once, so kCellCount
    // entries are enough.
    std::array<CellIndex, kCellCount> open;
    int openCount = 0;

    g[start] = 0;
    h[start] = static_cast<int16_t>(ManhattanDistance(start, target));
    parent[start] = kNoCell;
    state[start] = OPEN;
    open[openCount++] = start;

    while (openCount > 0) {
        int pick = 0;
        int pickF = g[open[0]] + h[open[0]];
        int pickH = h[open[0]];
        for (int i = 1; i < openCount; ++i) {
            const CellIndex c = open[i];
            const int f = g[c] + h[c];
            // Equal totals go to the cell nearer the target; if that ties too, the strict
            // comparison keeps the one opened earlier.
            if (f < pickF || (f == pickF && h[c] < pickH)) {
                pick = i;
                pickF = f;
                pickH = h[c];
            }
        }
        const CellIndex current = open[pick];
        // Closing the gap keeps the list in opening order, which the tie rule relies on; moving
        // the last entry here could change the path chosen. The size is a count of entries used as
        // bytes, so CellIndex must stay one byte wide.
        std::memmove(&open[pick], &open[pick + 1], static_cast<std::size_t>(openCount - pick - 1));
        --openCount;
        state[current] = CLOSED;

        if (current == target) {
            if (path) {
                // Parents lead from target to start, so the first pass counts and the second fills
                // from the back. Both ends are included: a target three plain steps away gives
                // length 4, and start equal to target gives 1.
                int n = 0;
                for (CellIndex c = target; c != kNoCell; c = parent[c]) ++n;
                path->length = n;
                for (CellIndex c = target; c != kNoCell; c = parent[c]) path->cells[--n] = c;
            }
            return PathfindingResult::FOUND;
        }

        CellIndex next[kMaxNeighbours];
        const int count = GetNeighbours(s, current, next);
        for (int k = 0; k < count; ++k) {
            const CellIndex n = next[k];
            if (state[n] == CLOSED) continue;
            // A move costs the distance it covers, so a jump costs 2, as much as two plain steps.
            // The path is shortest in distance, not in number of moves.
            const auto newCost = static_cast<int16_t>(g[current] + ManhattanDistance(current, n));
            if (state[n] != OPEN || newCost < g[n]) {
                g[n] = newCost;
                h[n] = static_cast<int16_t>(ManhattanDistance(n, target));
                parent[n] = current;
                if (state[n] != OPEN) {
                    state[n] = OPEN;
                    open[openCount++] = n;
                }
            }
        }
    }
    return PathfindingResult::NOT_FOUND;
}

int PathLength(const StepMap& steps, Vector2Int firstCell, Vector2Int targetCell) {
    Path path;
    const auto result = FindPath(steps, firstCell, targetCell, &path);
    // Counts cells, not moves: 2 for a neighbouring cell, 0 when there is no path.
    return result == Utils::PathfindingResult::FOUND ? path.length : 0;
}

bool IsWayToReachTheGoal(const StepMap& s, int pieceIndex, int goalRow) {
    if (pieceIndex < 0 || pieceIndex >= kPawnCount || goalRow < 1 || goalRow > kRows) return false;
    const CellIndex start = s.pawn[pieceIndex];
    // A pawn that has no cell fails here, and with it the whole of HasWay.
    return start != kNoCell && Reaches(s, start, RowCells(goalRow));
}

bool HasWay(const StepMap& steps, const std::array<int, kPawnCount>& goalRows) {
    for (int p = 0; p < kPawnCount; ++p) {
        if (!IsWayToReachTheGoal(steps, p, goalRows[p])) return false;
    }
    return true;
}

bool HasWayWithWall(const StepMap& steps, WallType type, Vector2Int midpoint,
                    const std::array<int, kPawnCount>& goalRows) {
    // The wall goes into a copy, so the caller's map stays as it was. Only the ways to the goals
    // are judged here.
    StepMap trial = steps;
    trial.AddWall(type, midpoint);
    return HasWay(trial, goalRows);
}

}  // namespace Rules
