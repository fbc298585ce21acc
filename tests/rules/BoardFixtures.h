#pragma once
// Positions used by several rule tests, written the way the board is drawn: walls by type and midpoint.
#include <initializer_list>
#include <ostream>
#include <vector>

#include "ReferenceRules.h"
#include "rules/BoardState.h"

// Readable cells in failure messages.
inline void PrintTo(const Vector2Int& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

namespace RulesTest {

struct W {
    WallType type;
    int x, y;
};
inline constexpr WallType H = WallType::HORIZONTAL;
inline constexpr WallType V = WallType::VERTICAL;

inline Rules::BoardState MakeBoard(std::initializer_list<W> walls, Vector2Int pawn0 = {5, 1},
                                   Vector2Int pawn1 = {5, 9}) {
    Rules::BoardState b;
    for (const W& w : walls) b.AddWall(Models::Wall{{w.x, w.y}, w.type, "Wall-IDle"});
    b.SetPawn(0, pawn0);
    b.SetPawn(1, pawn1);
    return b;
}

inline Reference::Board ToReference(const Rules::BoardState& b) {
    return Reference::Board{b.Walls(), {b.Pawn(0), b.Pawn(1)}};
}

inline std::vector<Vector2Int> Cells(std::initializer_list<Vector2Int> cells) {
    return cells;
}

}  // namespace RulesTest
