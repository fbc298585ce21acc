#include "rules/MoveSets.h"

#include "rules/StepRule.h"

namespace Rules {
namespace {

// The cells with a pawn next to them and no wall between: only they have moves past a pawn.
CellSet NextToAPawn(const std::array<CellSet, kDirectionCount>& open, CellSet pawns) {
    return ((pawns >> kColumns) & open[UP]) | ((pawns << kColumns) & open[DOWN]) |
           ((pawns >> 1) & open[RIGHT]) | ((pawns << 1) & open[LEFT]);
}

// The jumps and side-steps from `from`: the targets of the step rule two cells away.
template <class Visit>
void ForEachLongMove(const StepMap& s, CellIndex from, Visit visit) {
    CellIndex next[kMaxNeighbours];
    const int count = GetNeighbours(s, from, next);
    for (int i = 0; i < count; ++i) {
        if (ManhattanDistance(from, next[i]) == 2) visit(next[i]);
    }
}

// Every cell reached from `set` by plain steps in one direction, any number of them: a Kogge-Stone fill
// over the cells that a step in that direction may enter, so a row or a column is crossed in four shifts.
template <int kShift>
CellSet Fill(CellSet set, CellSet enter) {
    auto shift = [](CellSet v, int n) { return kShift > 0 ? v << (kShift * n) : v >> (-kShift * n); };
    set |= enter & shift(set, 1);
    enter &= shift(enter, 1);
    set |= enter & shift(set, 2);
    enter &= shift(enter, 2);
    set |= enter & shift(set, 4);
    enter &= shift(enter, 4);
    return set | (enter & shift(set, 8));
}

}  // namespace

MoveSets::MoveSets(const StepMap& s) : _open(s.open), _pawns(s.Pawns()) {
    FindLongMoves(s);
}

MoveSets::MoveSets(const MoveSets& base, const StepMap& withWall, Vector2Int corner) : MoveSets(base) {
    _open = withWall.open;
    CellSet touched = 0;
    for (Vector2Int c :
         {corner, corner + Vector2Int{1, 0}, corner + Vector2Int{0, 1}, corner + Vector2Int{1, 1}}) {
        if (IsOnBoard(c)) touched |= Bit(ToIndex(c));
    }
    const CellSet nearPawns =
        _pawns | (_pawns << kColumns) | (_pawns >> kColumns) | (_pawns << 1) | (_pawns >> 1);
    if (touched & nearPawns) FindLongMoves(withWall);
}

void MoveSets::FindLongMoves(const StepMap& s) {
    _longCount = 0;
    _longFrom = _longTo = 0;
    for (CellSet near = NextToAPawn(_open, _pawns); near;) {
        const CellIndex from = PopLowest(near);
        ForEachLongMove(s, from, [&](CellIndex to) {
            _long[_longCount++] = {from, to};
            _longFrom |= Bit(from);
            _longTo |= Bit(to);
        });
    }
}

// The reached set only grows, so the order in which moves are added does not change where it ends.
bool Reaches(const StepMap& s, CellIndex start, CellSet targets) {
    const CellSet pawns = s.Pawns();
    const CellSet up = (s.open[UP] << kColumns) & ~pawns, down = (s.open[DOWN] >> kColumns) & ~pawns;
    const CellSet right = (s.open[RIGHT] << 1) & ~pawns, left = (s.open[LEFT] >> 1) & ~pawns;
    const CellSet nearPawn = NextToAPawn(s.open, pawns);
    CellSet seen = Bit(start), widened = 0;
    while (!(seen & targets)) {
        const CellSet before = seen;
        seen = Fill<-kColumns>(Fill<kColumns>(Fill<-1>(Fill<1>(seen, right), left), up), down);
        if (seen != before) continue;
        CellSet from = seen & nearPawn & ~widened;
        widened |= from;
        while (from) ForEachLongMove(s, PopLowest(from), [&](CellIndex to) { seen |= Bit(to); });
        if (seen == before) return false;
    }
    return true;
}

}  // namespace Rules
