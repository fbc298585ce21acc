#include "rules/MoveSets.h"

#include "rules/StepRule.h"

namespace Rules {

MoveSets::MoveSets(const StepMap& s)
    : _open(s.open),
      _pawns(s.Pawns()),
      _enter{(s.open[UP] << kColumns) & ~_pawns, (s.open[DOWN] >> kColumns) & ~_pawns,
             (s.open[RIGHT] << 1) & ~_pawns, (s.open[LEFT] >> 1) & ~_pawns} {
    // Only a cell with a pawn next to it, and no wall between, has moves past a pawn.
    CellSet nearPawn = ((_pawns >> kColumns) & _open[UP]) | ((_pawns << kColumns) & _open[DOWN]) |
                       ((_pawns >> 1) & _open[RIGHT]) | ((_pawns << 1) & _open[LEFT]);
    while (nearPawn) {
        const CellIndex from = PopLowest(nearPawn);
        CellIndex next[kMaxNeighbours];
        const int count = GetNeighbours(s, from, next);
        for (int i = 0; i < count; ++i) {
            if (ManhattanDistance(from, next[i]) != 2) continue;
            _long[_longCount++] = {from, next[i]};
            _longFrom |= Bit(from);
            _longTo |= Bit(next[i]);
        }
    }
}

CellSet MoveSets::Spread(CellSet set) const {
    set = Fill<1>(set, _enter[RIGHT]);
    set = Fill<-1>(set, _enter[LEFT]);
    set = Fill<kColumns>(set, _enter[UP]);
    set = Fill<-kColumns>(set, _enter[DOWN]);
    return set | Long<true>(set);
}

// The reached set only grows; it is complete once a spread adds nothing.
bool MoveSets::Reaches(CellIndex start, CellSet targets) const {
    for (CellSet seen = Bit(start), before = 0; seen != before; before = seen, seen = Spread(seen)) {
        if (seen & targets) return true;
    }
    return false;
}

}  // namespace Rules
