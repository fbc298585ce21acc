#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "rules/BoardTypes.h"
#include "rules/CellSet.h"

namespace Rules {

// The wall list holds Models::Wall records: the midpoint corner, the type and the skin it is drawn with
// (border walls have none). A HORIZONTAL wall at corner (x, y) separates cell (x, y) from (x, y + 1) and
// (x + 1, y) from (x + 1, y + 1); a VERTICAL one separates (x, y) from (x + 1, y) and (x, y + 1) from
// (x + 1, y + 1).
using Models::Wall;

inline constexpr int kBorderWallCount = 72;
// The hidden border walls in the order the match lists them: rows 0 and 9, then the outer rows -1 and 10,
// then columns 0 and 9, then the outer columns -1 and 10, alternating the near and the far side.
const std::array<Wall, kBorderWallCount>& BorderWalls();

// What the step rule and the path search read, packed for the hot loops: per board cell the directions
// in which a step leaves it across a wall (bit 1 << Direction), the same facts per direction as the set
// of cells a step may leave that way, and the two pawns' cells. Small and trivially copyable, so a search
// or a trial wall can work on a private copy. It starts as the empty board with its edges closed, which
// is what keeps every step on the board. AddWall and SetBlocked are the only writers of the two forms.
constexpr std::array<uint8_t, kCellCount> EdgeBlocks() {
    std::array<uint8_t, kCellCount> b{};
    for (int i = 0; i < kCellCount; ++i) {
        const auto c = static_cast<CellIndex>(i);
        if (RowOf(c) == kRows) b[i] |= 1u << UP;
        if (RowOf(c) == 1) b[i] |= 1u << DOWN;
        if (ColumnOf(c) == kColumns) b[i] |= 1u << RIGHT;
        if (ColumnOf(c) == 1) b[i] |= 1u << LEFT;
    }
    return b;
}
constexpr std::array<CellSet, kDirectionCount> OpenSides(const std::array<uint8_t, kCellCount>& blocked) {
    std::array<CellSet, kDirectionCount> open{};
    for (int i = 0; i < kCellCount; ++i) {
        for (int d = 0; d < kDirectionCount; ++d) {
            if (!((blocked[i] >> d) & 1u)) open[d] |= Bit(static_cast<CellIndex>(i));
        }
    }
    return open;
}

struct StepMap {
    std::array<uint8_t, kCellCount> blocked = EdgeBlocks();
    std::array<CellSet, kDirectionCount> open = OpenSides(EdgeBlocks());
    std::array<CellIndex, kPawnCount> pawn{kNoCell, kNoCell};

    bool IsBlocked(CellIndex c, Direction d) const { return (blocked[c] >> d) & 1u; }
    bool HasPiece(CellIndex c) const { return c == pawn[0] || c == pawn[1]; }
    CellSet Pawns() const {
        return (pawn[0] != kNoCell ? Bit(pawn[0]) : 0) | (pawn[1] != kNoCell ? Bit(pawn[1]) : 0);
    }
    // Blocks the board edges that the wall crosses (walls only ever add blocks here); a wall of neither
    // type blocks nothing.
    void AddWall(WallType type, Vector2Int midpoint);
    // The cell's blocked directions, as the wall list gives them after a wall was taken away.
    void SetBlocked(CellIndex c, uint8_t mask);
};

// The step map of any wall list and pawn cells, for callers that keep a list of their own. The board's
// edges stay closed whatever the list holds.
StepMap MakeStepMap(const std::vector<Wall>& walls, const std::array<Vector2Int, kPawnCount>& pawns);

// The board of one match: the ordered wall list (the 72 border walls first, then the placed walls in the
// order they were accepted) and the pawns' cells, with the same facts kept as per-corner wall counts and
// a StepMap for fast tests. The mutators below are the only writers, so the forms always agree
// (IsConsistent checks it). Off-board midpoints and pawn cells are kept as given and block nothing.
class BoardState {
  public:
    // The border walls, no placed wall, the pawns on their start cells.
    BoardState();

    const std::vector<Wall>& Walls() const { return _walls; }
    std::size_t PlacedWallCount() const { return _walls.size() - kBorderWallCount; }
    const StepMap& Steps() const { return _steps; }

    // Appends the wall; a wall of neither type is refused (false) and the board stays as it was.
    bool AddWall(Wall wall);
    // Remove a placed wall; border walls stay. Return false when there is nothing to remove.
    bool RemoveLastWall();
    bool RemoveWallAt(std::size_t index);
    // Back to the border walls alone; pawns unchanged.
    void ClearPlacedWalls();

    Vector2Int Pawn(int pawnIndex) const { return _pawns[pawnIndex]; }
    void SetPawn(int pawnIndex, Vector2Int cell);

    // Whether a wall of the list has its midpoint at the corner (of that type).
    bool CheckHasWallInWallPoint(Vector2Int corner) const;
    bool CheckHasWallInWallPoint(Vector2Int corner, WallType type) const;
    // Whether a wall of the list separates the cell from its neighbour in that direction; valid for any
    // cell, on the board or not. The border walls make these true on the board's edges.
    bool HasWall(Vector2Int cell, Direction d) const;
    bool HasPiece(Vector2Int cell) const { return cell == _pawns[0] || cell == _pawns[1]; }

    // Recomputes the counts and the step map from the wall list and the pawns and compares.
    bool IsConsistent() const;

  private:
    // Corners -1..10 in each axis: the border rings and the board.
    static constexpr int kCornerMin = -1;
    static constexpr int kCornerSpan = kColumns + 3;
    static bool IsCountedCorner(Vector2Int c);
    static int CornerSlot(Vector2Int c);
    int CountAt(Vector2Int corner, WallType type) const;
    void Count(const Wall& wall, int delta);
    void RefreshCells(const Wall& wall);
    uint8_t BlockedMask(Vector2Int cell) const;

    std::vector<Wall> _walls;
    std::array<Vector2Int, kPawnCount> _pawns;
    std::array<std::array<uint32_t, kCornerSpan * kCornerSpan>, kWallTypeCount> _counts{};
    StepMap _steps;
};

}  // namespace Rules
