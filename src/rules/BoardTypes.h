#pragma once
#include <array>
#include <cstdint>

#include "rules/Records.h"

// Vocabulary of the board, shared by the step rule, the path search, the wall rules and the robot.
//
// Coordinates are in the board's own frame (x grows to the right, y upwards):
//   cell   (x, y): x is the column 1..9 from left to right, y the row 1..9 from bottom to top.
//                  Up is y + 1, down y - 1, right x + 1, left x - 1.
//   corner (x, y): the top-right corner of cell (x, y), so corners run 0..9 on the board; (0, 0) is the
//                  board's bottom-left corner and (9, 9) its top-right one. Walls are stored by their
//                  midpoint corner and wall points stand on corners. The hidden border walls sit on the
//                  corners -1..10, one ring outside the board.
// Both travel as Vector2Int. Inside the hot loops a board cell is a CellIndex:
//   index = (x - 1) + 9 * (y - 1), 0..80; up is +9, down -9, right +1, left -1.
namespace Rules {

inline constexpr int kColumns = 9;
inline constexpr int kRows = 9;
inline constexpr int kCellCount = kColumns * kRows;
// The goal-row probes, the four corner wall points and the robot's probes use 9 as a fixed number.
static_assert(kColumns == 9 && kRows == 9, "the rules assume a 9 x 9 board");

inline constexpr int kPawnCount = 2;
inline constexpr std::array<Vector2Int, kPawnCount> kStartCell = {{{5, 1}, {5, 9}}};
inline constexpr std::array<int, kPawnCount> kGoalRow = {9, 1};
inline constexpr int kWallsPerSide = 10;

using ::WallType;
inline constexpr int kWallTypeCount = 2;
static_assert(static_cast<int>(WallType::HORIZONTAL) == 0 && static_cast<int>(WallType::VERTICAL) == 1);
// A wall type read from a message may hold any number; only these two are walls.
constexpr bool IsWallType(WallType t) {
    return t == WallType::HORIZONTAL || t == WallType::VERTICAL;
}
constexpr WallType Other(WallType t) {
    return t == WallType::HORIZONTAL ? WallType::VERTICAL : WallType::HORIZONTAL;
}

// Step directions, in the order the step rule fills its result.
enum Direction : uint8_t { UP, DOWN, RIGHT, LEFT };
inline constexpr int kDirectionCount = 4;
inline constexpr std::array<Vector2Int, kDirectionCount> kDirectionDelta = {
    {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
inline constexpr std::array<int, kDirectionCount> kIndexDelta = {kColumns, -kColumns, 1, -1};
// The two side-step directions of each direction, in the order they are tried.
inline constexpr std::array<std::array<Direction, 2>, kDirectionCount> kSideDirections = {
    {{RIGHT, LEFT}, {RIGHT, LEFT}, {UP, DOWN}, {UP, DOWN}}};

// Drag direction at a wall point; the values are those of the wall point's arrows.
enum class WallArrow : uint8_t { NIL = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };

using CellIndex = uint8_t;
inline constexpr CellIndex kNoCell = 0xFF;  // a pawn standing off the board, or no parent
static_assert(kCellCount < kNoCell);

constexpr bool IsOnBoard(Vector2Int c) {
    return c.x >= 1 && c.x <= kColumns && c.y >= 1 && c.y <= kRows;
}
constexpr CellIndex ToIndex(Vector2Int c) {
    return static_cast<CellIndex>((c.x - 1) + kColumns * (c.y - 1));
}
constexpr CellIndex ToIndexOrNone(Vector2Int c) {
    return IsOnBoard(c) ? ToIndex(c) : kNoCell;
}
constexpr Vector2Int ToCell(CellIndex i) {
    return {i % kColumns + 1, i / kColumns + 1};
}
constexpr int ColumnOf(CellIndex i) {
    return i % kColumns + 1;
}
constexpr int RowOf(CellIndex i) {
    return i / kColumns + 1;
}

constexpr int Abs(int v) {
    return v < 0 ? -v : v;
}
constexpr int ManhattanDistance(Vector2Int a, Vector2Int b) {
    return Abs(a.x - b.x) + Abs(a.y - b.y);
}
constexpr int ManhattanDistance(CellIndex a, CellIndex b) {
    return Abs(ColumnOf(a) - ColumnOf(b)) + Abs(RowOf(a) - RowOf(b));
}

// The wall records carry their corner as a Models::Cell.
constexpr Vector2Int ToVector(Models::Cell c) {
    return {c.x, c.y};
}
constexpr Models::Cell ToModelCell(Vector2Int v) {
    return {v.x, v.y};
}

static_assert(ToIndex({1, 1}) == 0 && ToIndex({9, 9}) == kCellCount - 1);
static_assert(ToCell(ToIndex({4, 7})) == Vector2Int{4, 7});
static_assert(ToIndex({5, 5}) + kIndexDelta[UP] == ToIndex({5, 6}));

}  // namespace Rules
