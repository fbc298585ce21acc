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

bool IsDirectionEmpty(const BoardState& board, Vector2Int point, WallArrow arrow) {
    if (arrow == WallArrow::NIL) return false;
    const WallPlan wall = WallFromDrag(point, arrow);
    return !board.CheckHasWallInWallPoint(wall.midpoint, wall.type) &&
           !board.CheckHasWallInWallPoint(wall.midpoint, Other(wall.type)) &&
           !board.CheckHasWallInWallPoint(wall.midpoint + ArrowDelta(arrow), wall.type) &&
           !board.CheckHasWallInWallPoint(point, wall.type);
}

}  // namespace Rules
