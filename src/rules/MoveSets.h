#pragma once
#include <array>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"
#include "rules/CellSet.h"

namespace Rules {

// The step rule for sets of cells, for floods and breadth-first layers: a plain step into a free
// neighbour cell, or a jump or side-step past a pawn, at most two from each side of each pawn. These are
// the moves GetNeighbours gives, without their order; the moves past the pawns are taken from it, for the
// few cells next to a pawn.
class MoveSets {
  public:
    explicit MoveSets(const StepMap& s);
    // The moves of `withWall`, which is `base`'s board with one more wall at `corner`. The moves past the
    // pawns are found again only when the wall touches a pawn or a cell next to one.
    MoveSets(const MoveSets& base, const StepMap& withWall, Vector2Int corner);

    // The cells one plain step reaches from `set` (forward), or those from which one reaches `set`.
    template <bool kForward>
    CellSet Plain(CellSet set) const {
        if constexpr (kForward) {
            const CellSet to = ((set & _open[UP]) << kColumns) | ((set & _open[DOWN]) >> kColumns) |
                               ((set & _open[RIGHT]) << 1) | ((set & _open[LEFT]) >> 1);
            return to & ~_pawns;
        } else {
            const CellSet to = set & ~_pawns;
            return ((to >> kColumns) & _open[UP]) | ((to << kColumns) & _open[DOWN]) |
                   ((to >> 1) & _open[RIGHT]) | ((to << 1) & _open[LEFT]);
        }
    }
    // The same for the jumps and side-steps.
    template <bool kForward>
    CellSet Long(CellSet set) const {
        if (!(set & (kForward ? _longFrom : _longTo))) return 0;
        CellSet out = 0;
        for (int i = 0; i < _longCount; ++i) {
            const LongMove& m = _long[i];
            if (set & Bit(kForward ? m.from : m.to)) out |= Bit(kForward ? m.to : m.from);
        }
        return out;
    }

  private:
    void FindLongMoves(const StepMap& s);

    struct LongMove {
        CellIndex from, to;
    };

    std::array<CellSet, kDirectionCount> _open;
    CellSet _pawns;
    std::array<LongMove, kPawnCount * kDirectionCount * 2> _long;
    int _longCount = 0;
    CellSet _longFrom = 0;
    CellSet _longTo = 0;
};

// Whether some cell of `targets` can be reached from `start` in any number of moves of the step rule:
// a flood of plain steps, a row or a column at a time, widened by the moves past a pawn only where it has
// stalled next to one.
bool Reaches(const StepMap& s, CellIndex start, CellSet targets);

}  // namespace Rules
