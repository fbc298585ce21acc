/*
 * Keeps one match's walls in three forms that must agree: the ordered list, the per-corner counts
 * and the step map that searches read. Adding a wall appends it, counts it and closes cell sides
 * directly. Removing one lowers the count first and then rebuilds the four touched cells from the
 * counts, because another wall may still close the same side. The border walls always fill the
 * first 72 places of the list, and the removal methods refuse those indexes. Debug builds recheck
 * the agreement after each wall change.
 */
#include "rules/BoardState.h"

#include <algorithm>
#include <cassert>

namespace Rules {

namespace {

Wall Make(int x, int y, WallType type) {
    return Wall{{x, y}, type, {}};
}

}  // namespace

// Built once, on the first call. Four loops of nine passes write two walls each, 4 * 18 = 72,
// which fills the array exactly; StartsWithBorder compares against this same order.
const std::array<Wall, kBorderWallCount>& BorderWalls() {
    static const std::array<Wall, kBorderWallCount> walls = [] {
        std::array<Wall, kBorderWallCount> w{};
        std::size_t n = 0;
        for (int i = 1; i <= kColumns; ++i) {
            w[n++] = Make(i, 0, WallType::HORIZONTAL);
            w[n++] = Make(i, kRows, WallType::HORIZONTAL);
        }
        for (int i = 1; i <= kColumns; ++i) {
            w[n++] = Make(i, -1, WallType::HORIZONTAL);
            w[n++] = Make(i, kRows + 1, WallType::HORIZONTAL);
        }
        for (int i = 1; i <= kRows; ++i) {
            w[n++] = Make(0, i, WallType::VERTICAL);
            w[n++] = Make(kColumns, i, WallType::VERTICAL);
        }
        for (int i = 1; i <= kRows; ++i) {
            w[n++] = Make(-1, i, WallType::VERTICAL);
            w[n++] = Make(kColumns + 1, i, WallType::VERTICAL);
        }
        return w;
    }();
    return walls;
}

void StepMap::AddWall(WallType type, Vector2Int m) {
    auto block = [this](Vector2Int cell, Direction d) {
        // A wall on the rim also names cells outside the board. They are skipped because ToIndex
        // would give an index that belongs to another cell or to none.
        if (!IsOnBoard(cell)) return;
        blocked[ToIndex(cell)] |= static_cast<uint8_t>(1u << d);
        open[d] &= ~Bit(ToIndex(cell));
    };
    if (!IsWallType(type)) return;
    // A horizontal wall at (4, 3) closes UP for cells (4, 3) and (5, 3) and DOWN for (4, 4) and
    // (5, 4), so the step is barred from both sides.
    if (type == WallType::HORIZONTAL) {
        block(m, UP);
        block({m.x + 1, m.y}, UP);
        block({m.x, m.y + 1}, DOWN);
        block({m.x + 1, m.y + 1}, DOWN);
    } else {
        block(m, RIGHT);
        block({m.x, m.y + 1}, RIGHT);
        block({m.x + 1, m.y}, LEFT);
        block({m.x + 1, m.y + 1}, LEFT);
    }
}

// Unlike AddWall this can also open a side, so the mask must hold all the blocks of the cell,
// board edges included.
void StepMap::SetBlocked(CellIndex c, uint8_t mask) {
    blocked[c] = mask;
    for (int d = 0; d < kDirectionCount; ++d) {
        if ((mask >> d) & 1u)
            open[d] &= ~Bit(c);
        else
            open[d] |= Bit(c);
    }
}

namespace {

bool SamePlace(const Wall& a, const Wall& b) {
    return a.WallType == b.WallType && a.Cell == b.Cell;
}

// Skins are not compared. The size test comes first because std::equal reads 72 elements of the
// list unchecked.
bool StartsWithBorder(const std::vector<Wall>& walls) {
    return walls.size() >= kBorderWallCount &&
           std::equal(BorderWalls().begin(), BorderWalls().end(), walls.begin(), SamePlace);
}

}  // namespace

StepMap MakeStepMap(const std::vector<Wall>& walls, const std::array<Vector2Int, kPawnCount>& pawns) {
    StepMap s;
    for (const Wall& w : walls) s.AddWall(w.WallType, ToVector(w.Cell));
    for (int p = 0; p < kPawnCount; ++p) s.pawn[p] = ToIndexOrNone(pawns[p]);
    return s;
}

BoardState::BoardState() : _pawns(kStartCell) {
    _walls.reserve(kBorderWallCount + 2 * kWallsPerSide + 1);
    for (const Wall& w : BorderWalls()) {
        _walls.push_back(w);
        Count(w, +1);
    }
    _steps = MakeStepMap(_walls, _pawns);
}

bool BoardState::IsCountedCorner(Vector2Int c) {
    return c.x >= kCornerMin && c.x < kCornerMin + kCornerSpan && c.y >= kCornerMin &&
           c.y < kCornerMin + kCornerSpan;
}

// Row by row from corner (-1, -1): (0, 0) is slot 1 + 12 * 1 = 13 and (10, 10) is slot 143, the
// last. Only valid for a counted corner.
int BoardState::CornerSlot(Vector2Int c) {
    return (c.x - kCornerMin) + kCornerSpan * (c.y - kCornerMin);
}

// Corners outside the counted square have no slot, so they are answered by a scan of the list,
// where such walls are still kept.
int BoardState::CountAt(Vector2Int corner, WallType type) const {
    if (!IsWallType(type)) return 0;
    if (IsCountedCorner(corner)) return static_cast<int>(_counts[static_cast<int>(type)][CornerSlot(corner)]);
    return static_cast<int>(std::count_if(_walls.begin(), _walls.end(), [&](const Wall& w) {
        return w.WallType == type && ToVector(w.Cell) == corner;
    }));
}

void BoardState::Count(const Wall& wall, int delta) {
    if (!IsWallType(wall.WallType) || !IsCountedCorner(ToVector(wall.Cell))) return;
    // A delta of -1 becomes the largest uint32_t, and the wrapping addition then lowers the count
    // by one. It stays at zero or above because only walls that were counted on entry are removed.
    _counts[static_cast<int>(wall.WallType)][CornerSlot(ToVector(wall.Cell))] += static_cast<uint32_t>(delta);
}

bool BoardState::CheckHasWallInWallPoint(Vector2Int corner) const {
    return CountAt(corner, WallType::HORIZONTAL) > 0 || CountAt(corner, WallType::VERTICAL) > 0;
}

bool BoardState::CheckHasWallInWallPoint(Vector2Int corner, WallType type) const {
    return CountAt(corner, type) > 0;
}

bool BoardState::HasWall(Vector2Int c, Direction d) const {
    if (IsOnBoard(c)) return _steps.IsBlocked(ToIndex(c), d);
    // The step map has no entry for a cell off the board, so the mask is worked out from the
    // counts.
    return (BlockedMask(c) >> d) & 1u;
}

uint8_t BoardState::BlockedMask(Vector2Int c) const {
    auto has = [this](int x, int y, WallType t) { return CountAt({x, y}, t) > 0; };
    const WallType h = WallType::HORIZONTAL, v = WallType::VERTICAL;
    uint8_t mask = 0;
    // A wall spans two cells, so two midpoints can close each side: UP of (5, 3) is closed by a
    // horizontal wall at (5, 3) or at (4, 3).
    if (has(c.x, c.y, h) || has(c.x - 1, c.y, h)) mask |= 1u << UP;
    if (has(c.x, c.y - 1, h) || has(c.x - 1, c.y - 1, h)) mask |= 1u << DOWN;
    if (has(c.x, c.y, v) || has(c.x, c.y - 1, v)) mask |= 1u << RIGHT;
    if (has(c.x - 1, c.y, v) || has(c.x - 1, c.y - 1, v)) mask |= 1u << LEFT;
    return mask;
}

// Both wall types touch the same four cells around their midpoint.
void BoardState::RefreshCells(const Wall& wall) {
    const Vector2Int m = ToVector(wall.Cell);
    for (int dy = 0; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 1; ++dx) {
            const Vector2Int cell{m.x + dx, m.y + dy};
            if (IsOnBoard(cell)) _steps.SetBlocked(ToIndex(cell), BlockedMask(cell));
        }
    }
}

// Does not look for duplicates or crossings: a second wall at the same place is appended and its
// count becomes 2, so removing one of them leaves the sides closed.
bool BoardState::AddWall(Wall wall) {
    if (!IsWallType(wall.WallType)) return false;
    _walls.push_back(std::move(wall));
    const Wall& added = _walls.back();
    Count(added, +1);
    _steps.AddWall(added.WallType, ToVector(added.Cell));
    assert(IsConsistent());
    return true;
}

bool BoardState::RemoveLastWall() {
    // With only border walls left the index is 71, which RemoveWallAt refuses; that is also what
    // ends the loop in ClearPlacedWalls.
    return RemoveWallAt(_walls.size() - 1);
}

bool BoardState::RemoveWallAt(std::size_t index) {
    if (index < kBorderWallCount || index >= _walls.size()) return false;
    const Wall removed = std::move(_walls[index]);
    _walls.erase(_walls.begin() + static_cast<std::ptrdiff_t>(index));
    // The count has to drop before the refresh, since BlockedMask reads the counts and would
    // otherwise still find the removed wall.
    Count(removed, -1);
    RefreshCells(removed);
    assert(IsConsistent());
    return true;
}

void BoardState::ClearPlacedWalls() {
    while (RemoveLastWall()) {
    }
}

void BoardState::SetPawn(int pawnIndex, Vector2Int cell) {
    assert(pawnIndex >= 0 && pawnIndex < kPawnCount);
    _pawns[pawnIndex] = cell;
    // An off-board cell is kept as given in _pawns but becomes kNoCell here, so it matches no
    // board cell.
    _steps.pawn[pawnIndex] = ToIndexOrNone(cell);
}

bool BoardState::IsConsistent() const {
    if (!StartsWithBorder(_walls)) return false;
    std::array<std::array<uint32_t, kCornerSpan * kCornerSpan>, kWallTypeCount> counts{};
    for (const Wall& w : _walls) {
        const Vector2Int c = ToVector(w.Cell);
        if (IsWallType(w.WallType) && IsCountedCorner(c))
            ++counts[static_cast<int>(w.WallType)][CornerSlot(c)];
    }
    if (counts != _counts) return false;
    // The rebuilt map starts with closed edges, while BlockedMask below knows the edges only
    // through the border walls, so the two comparisons test different sources.
    const StepMap fromList = MakeStepMap(_walls, _pawns);
    if (fromList.blocked != _steps.blocked || fromList.open != _steps.open || fromList.pawn != _steps.pawn)
        return false;
    // The per-cell masks also follow from the counts, which is how removals refresh them.
    for (int i = 0; i < kCellCount; ++i) {
        if (BlockedMask(ToCell(static_cast<CellIndex>(i))) != _steps.blocked[i]) return false;
    }
    return true;
}

}  // namespace Rules
