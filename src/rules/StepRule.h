#pragma once
#include <array>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"

namespace Rules {

// At most one block holds a jump or two side-steps, the other three a plain step each.
inline constexpr int kMaxNeighbours = 8;

// The cells a pawn on `c` may move to in one move, in the fixed order of the step rule: the up, down,
// right and left blocks, each with its plain step, its straight jump over a pawn, or its two side-steps
// past a pawn that has a wall or the edge behind it. A cell holding a pawn is never a target. Writes into
// `out` and returns the count; an off-board `c` has none.
int GetNeighbours(const StepMap& steps, CellIndex c, CellIndex* out);

// The same for callers that speak in cells.
struct NeighbourList {
    std::array<Vector2Int, kMaxNeighbours> cells{};
    int count = 0;
    const Vector2Int* begin() const { return cells.data(); }
    const Vector2Int* end() const { return cells.data() + count; }
    int size() const { return count; }
    const Vector2Int& operator[](int i) const { return cells[i]; }
};
NeighbourList GetNeighbours(const StepMap& steps, Vector2Int cell);
inline NeighbourList GetNeighbours(const BoardState& board, Vector2Int cell) {
    return GetNeighbours(board.Steps(), cell);
}

// Whether the step rule offers the move from `from` to `to`.
inline bool IsStepOffered(const BoardState& board, Vector2Int from, Vector2Int to) {
    for (Vector2Int cell : GetNeighbours(board, from))
        if (cell == to) return true;
    return false;
}

}  // namespace Rules
