#pragma once
// Positions used by several rule tests, written the way the board is drawn: walls by type and midpoint.
#include <initializer_list>
#include <ostream>
#include <random>
#include <vector>

#include "ReferenceRules.h"
#include "rules/BoardState.h"
#include "rules/Placement.h"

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

inline Rules::BoardState MakeBoard(const std::vector<W>& walls, Vector2Int pawn0 = {5, 1},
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

inline Vector2Int RandomCell(std::mt19937& rng) {
    return Vector2Int{std::uniform_int_distribution<int>(1, 9)(rng),
                      std::uniform_int_distribution<int>(1, 9)(rng)};
}

// Places up to maxWalls walls the way a player could: random drags that the wall rule offers.
inline void AddRandomWalls(std::mt19937& rng, Rules::BoardState& b, int maxWalls) {
    const int tries = std::uniform_int_distribution<int>(0, maxWalls)(rng);
    for (int i = 0; i < tries; ++i) {
        const auto& p = Rules::WallPoints()[std::uniform_int_distribution<int>(0, 95)(rng)];
        const auto arrow = static_cast<Rules::WallArrow>(std::uniform_int_distribution<int>(1, 4)(rng));
        if (!Rules::IsDirectionEmpty(b, p, arrow)) continue;
        const Rules::WallPlan plan = Rules::WallFromDrag(p, arrow);
        b.AddWall(Models::Wall{Rules::ToModelCell(plan.midpoint), plan.type, ""});
    }
}

inline std::vector<Vector2Int> Cells(std::initializer_list<Vector2Int> cells) {
    return cells;
}

}  // namespace RulesTest
