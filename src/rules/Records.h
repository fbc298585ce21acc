#pragma once
// The records of the board that travel beyond the rules (in the server's messages, the match log and the
// scene's views): a cell or corner, a wall, and the small enumerations. Plain standard C++: the network
// layer attaches their JSON form, the scene draws them.
#include <compare>
#include <cstdint>
#include <string>

// A cell or a corner of the board, in the board's own frame (see rules/BoardTypes.h).
struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2Int&) const = default;
    constexpr auto operator<=>(const Vector2Int&) const = default;
};

enum class WallType : std::int32_t { HORIZONTAL = 0, VERTICAL = 1 };

// PLAYER is the side played on this device; offline the two sides use "PLAYER" and "RIVAL" as device ids.
enum class PlayerType : std::int32_t { PLAYER = 0, RIVAL = 1, OTHER = 2 };

enum class TickType : std::int32_t { MOVE = 0, ADD_WALL = 1, TIME_OUT = 2 };

namespace Models {

using ::PlayerType;
using ::TickType;
using ::WallType;

// A board cell (x: column 1-9 from the left, y: row 1-9 from the bottom) or a corner (0-9 each).
struct Cell {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const Cell&, const Cell&) = default;
    friend auto operator<=>(const Cell&, const Cell&) = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("x", s.x);
        v("y", s.y);
    }
};

// A wall two cells long; `Cell` is its midpoint corner. Border walls have no wallName.
struct Wall {
    Models::Cell Cell;
    Models::WallType WallType = Models::WallType::HORIZONTAL;
    std::string wallName;

    friend bool operator==(const Wall&, const Wall&) = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Cell", s.Cell);
        v("WallType", s.WallType);
        v("wallName", s.wallName);
    }
};

}  // namespace Models
