/*
 * Works out the moves of a pawn by looking at the four directions around its cell, one block each.
 * The index version does the work and reads only the step map; the cell version checks the board,
 * calls it and turns the results back into cells.
 */
#include "rules/StepRule.h"

#include <cassert>

namespace Rules {

int GetNeighbours(const StepMap& s, CellIndex c, CellIndex* out) {
    if (c >= kCellCount) return 0;
    int n = 0;
    for (int d = 0; d < kDirectionCount; ++d) {
        const auto dir = static_cast<Direction>(d);
        // The border walls stop every step, jump and side-step at the edge, so the index arithmetic below
        // never leaves the board.
        if (s.IsBlocked(c, dir)) continue;
        const auto next = static_cast<CellIndex>(c + kIndexDelta[d]);
        assert(next < kCellCount);
        if (!s.HasPiece(next)) {
            out[n++] = next;
        } else if (!s.IsBlocked(next, dir)) {
            const auto jump = static_cast<CellIndex>(next + kIndexDelta[d]);
            assert(jump < kCellCount);
            // A pawn on the landing cell ends this block: side-steps open only when a wall or the
            // edge stops the jump.
            if (!s.HasPiece(jump)) out[n++] = jump;
        } else {
            // From (5, 5) with a pawn on (6, 5) and a wall behind it, these are (6, 6) and (6, 4).
            for (Direction side : kSideDirections[d]) {
                if (s.IsBlocked(next, side)) continue;
                const auto step = static_cast<CellIndex>(next + kIndexDelta[side]);
                assert(step < kCellCount);
                if (!s.HasPiece(step)) out[n++] = step;
            }
        }
    }
    return n;
}

NeighbourList GetNeighbours(const StepMap& steps, Vector2Int cell) {
    NeighbourList list;
    // Tested before ToIndex, which is only called for cells on the board.
    if (!IsOnBoard(cell)) return list;
    std::array<CellIndex, kMaxNeighbours> found{};
    list.count = GetNeighbours(steps, ToIndex(cell), found.data());
    for (int i = 0; i < list.count; ++i) list.cells[i] = ToCell(found[i]);
    return list;
}

}  // namespace Rules
