#include "rules/Placement.h"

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

bool IsWallFree(const BoardState& board, WallType type, Vector2Int m) {
    const Vector2Int along = type == WallType::HORIZONTAL ? Vector2Int{1, 0} : Vector2Int{0, 1};
    return !board.CheckHasWallInWallPoint(m, type) && !board.CheckHasWallInWallPoint(m, Other(type)) &&
           !board.CheckHasWallInWallPoint(m + along, type) && !board.CheckHasWallInWallPoint(m - along, type);
}

// The drag's far end is one corner beyond the midpoint and its near end is the wall point, so the two
// overlap tests are the ones a drag in either direction along the wall makes.
bool IsDirectionEmpty(const BoardState& board, Vector2Int point, WallArrow arrow) {
    if (arrow == WallArrow::NIL) return false;
    const WallPlan wall = WallFromDrag(point, arrow);
    return IsWallFree(board, wall.type, wall.midpoint);
}

}  // namespace Rules
