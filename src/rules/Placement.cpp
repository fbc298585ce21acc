#include "rules/Placement.h"

#include "rules/PathSearch.h"

namespace Rules {

const std::array<Vector2Int, kWallPointCount>& WallPoints() {
    static const std::array<Vector2Int, kWallPointCount> points = [] {
        std::array<Vector2Int, kWallPointCount> p{};
        std::size_t n = 0;
        for (int x = 0; x <= kColumns; ++x) {
            for (int y = 0; y <= kRows; ++y) {
                if (IsWallPoint({x, y})) p[n++] = {x, y};
            }
        }
        return p;
    }();
    return points;
}

Refusal WallMeets(const BoardState& board, WallType type, Vector2Int m) {
    const Vector2Int along = type == WallType::HORIZONTAL ? Vector2Int{1, 0} : Vector2Int{0, 1};
    if (board.CheckHasWallInWallPoint(m, type)) return Refusal::TAKEN;
    if (board.CheckHasWallInWallPoint(m, Other(type))) return Refusal::CROSSING;
    if (board.CheckHasWallInWallPoint(m + along, type) || board.CheckHasWallInWallPoint(m - along, type))
        return Refusal::OVERLAPPING;
    return Refusal::NONE;
}

Refusal CheckPlacement(const BoardState& board, WallType type, Vector2Int m) {
    if (!IsWallType(type) || !IsInnerCorner(m)) return Refusal::OUTSIDE;
    if (const Refusal meets = WallMeets(board, type, m); meets != Refusal::NONE) return meets;
    return HasWayWithWall(board, type, m) ? Refusal::NONE : Refusal::CUTS_PATH;
}

// The drag's far end is one corner beyond the midpoint and its near end is the wall point, so the two
// overlap tests are the ones a drag in either direction along the wall makes.
bool IsDirectionEmpty(const BoardState& board, Vector2Int point, WallArrow arrow) {
    if (arrow == WallArrow::NIL) return false;
    const WallPlan wall = WallFromDrag(point, arrow);
    return IsWallFree(board, wall.type, wall.midpoint);
}

}  // namespace Rules
