#pragma once
#include <array>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"
#include "rules/Refusal.h"

namespace Rules {

// Wall points stand on every corner from (0, 0) to (9, 9) except the board's four outer corners.
inline constexpr int kWallPointCount = (kColumns + 1) * (kRows + 1) - 4;
static_assert(kWallPointCount == 96);

constexpr bool IsWallPoint(Vector2Int c) {
    const bool onGrid = c.x >= 0 && c.x <= kColumns && c.y >= 0 && c.y <= kRows;
    const bool outerCorner = (c.x == 0 || c.x == kColumns) && (c.y == 0 || c.y == kRows);
    return onGrid && !outerCorner;
}

// The wall points in the order they are built: x = 0..9 (outer loop), y = 0..9 (inner loop).
const std::array<Vector2Int, kWallPointCount>& WallPoints();

// A wall lies wholly on the board exactly when its midpoint is an inner corner, 1..8 in both axes.
constexpr bool IsInnerCorner(Vector2Int c) {
    return c.x >= 1 && c.x < kColumns && c.y >= 1 && c.y < kRows;
}

constexpr Vector2Int ArrowDelta(WallArrow a) {
    switch (a) {
        case WallArrow::LEFT:
            return {-1, 0};
        case WallArrow::RIGHT:
            return {1, 0};
        case WallArrow::UP:
            return {0, 1};
        case WallArrow::DOWN:
            return {0, -1};
        case WallArrow::NIL:
            break;
    }
    return {0, 0};
}

// The wall that a drag from wall point `point` places: two cells long, starting at the point. Dragging up
// or down gives a VERTICAL wall, left or right a HORIZONTAL one; its midpoint is one corner away.
struct WallPlan {
    WallType type = WallType::HORIZONTAL;
    Vector2Int midpoint;
    constexpr bool operator==(const WallPlan&) const = default;
};
constexpr WallPlan WallFromDrag(Vector2Int point, WallArrow arrow) {
    const bool vertical = arrow == WallArrow::UP || arrow == WallArrow::DOWN;
    return {vertical ? WallType::VERTICAL : WallType::HORIZONTAL, point + ArrowDelta(arrow)};
}

// What a wall of `type` with its midpoint at `midpoint` meets on the list (border walls included), in
// this order: the same wall (TAKEN), a crossing wall at its midpoint (CROSSING), a wall of its type one
// corner further along either way, over one of its halves (OVERLAPPING); NONE when it meets none. Walls
// that only touch end to end or meet in a T are allowed; the border rings keep walls from sticking out.
Refusal WallMeets(const BoardState& board, WallType type, Vector2Int midpoint);
inline bool IsWallFree(const BoardState& board, WallType type, Vector2Int midpoint) {
    return WallMeets(board, type, midpoint) == Refusal::NONE;
}

// Whether a wall received from elsewhere may go on the board: of a wall type, wholly on the board and
// free. The pawns' ways are HasWayWithWall's test.
inline bool IsWallPlaceable(const BoardState& board, WallType type, Vector2Int midpoint) {
    return IsWallType(type) && IsInnerCorner(midpoint) && IsWallFree(board, type, midpoint);
}

// Where a wall may go on the board: of a wall type and wholly on the board (else OUTSIDE), meeting no
// wall, and leaving both pawns a way to their goal rows (else CUTS_PATH).
Refusal CheckPlacement(const BoardState& board, WallType type, Vector2Int midpoint);

// Whether the drag from `point` toward `arrow` is offered: the wall it places is free. NIL is never
// offered.
bool IsDirectionEmpty(const BoardState& board, Vector2Int point, WallArrow arrow);

}  // namespace Rules
