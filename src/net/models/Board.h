#pragma once
// Records shared by the board rules and the server channels: cells, walls and the ticks of a match log.
// Depends on nothing but nlohmann json, so the rules can include it without the network layer.
#include <cstdint>
#include <string>

#include "net/models/Json.h"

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

// One numbered event of a match log; `data` is the move or wall body as the server relayed it.
struct Tick {
    std::int32_t tickNumber = 0;
    Models::TickType tickType = Models::TickType::MOVE;
    nlohmann::ordered_json data;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("tickNumber", s.tickNumber);
        v("tickType", s.tickType);
        v("data", s.data);
    }
};

PW_JSON_RECORD(Cell)
PW_JSON_RECORD(Wall)
PW_JSON_RECORD(Tick)

}  // namespace Models
