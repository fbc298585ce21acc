/*
 * Checks how a wall is placed by dragging from a wall point: which points exist, which wall an
 * arrow produces, and which arrows a board allows from a point. WallFromDrag takes only the point
 * and the arrow, while IsDirectionEmpty judges the same drag against the border and the standing
 * walls. The later tests run both over all wall points, so the two have to agree about where the
 * wall would lie.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "BoardFixtures.h"
#include "rules/Placement.h"

using namespace RulesTest;
using Rules::WallArrow;

namespace {

// Offered returns its results in this order and the tables compare whole vectors, so their rows
// must list arrows the same way. NIL is left out and has its own test.
constexpr WallArrow kArrows[] = {WallArrow::UP, WallArrow::DOWN, WallArrow::LEFT, WallArrow::RIGHT};

std::vector<WallArrow> Offered(const Rules::BoardState& b, Vector2Int point) {
    std::vector<WallArrow> out;
    for (WallArrow a : kArrows) {
        if (Rules::IsDirectionEmpty(b, point, a)) out.push_back(a);
    }
    return out;
}

}  // namespace

TEST(RulesPlacement, NinetySixWallPointsAndNoneOnTheOuterCorners) {
    const auto& points = Rules::WallPoints();
    ASSERT_EQ(points.size(), 96u);
    // The set drops duplicates, so 96 distinct points in a list of 96 means none occurs twice. The
    // grid has 10 * 10 = 100 points less the 4 corners, and the loop below looks for each of them,
    // which leaves no room for a point outside it.
    std::set<std::pair<int, int>> seen;
    for (const Vector2Int& p : points) seen.insert({p.x, p.y});
    EXPECT_EQ(seen.size(), 96u);
    for (auto corner : {std::pair{0, 0}, std::pair{9, 9}, std::pair{9, 0}, std::pair{0, 9}}) {
        EXPECT_FALSE(seen.count(corner)) << corner.first << "," << corner.second;
        EXPECT_FALSE(Rules::IsWallPoint({corner.first, corner.second}));
    }
    for (int x = 0; x <= 9; ++x) {
        for (int y = 0; y <= 9; ++y) {
            const bool outerCorner = (x == 0 || x == 9) && (y == 0 || y == 9);
            if (!outerCorner) {
                EXPECT_TRUE(seen.count({x, y})) << x << "," << y;
            }
        }
    }
    // Built column by column, bottom to top.
    EXPECT_EQ(points.front(), (Vector2Int{0, 1}));
    // Column 0 lacks both corners and holds 8 points, indices 0 to 7. Column 1 has all 10 and
    // fills indices 8 to 17.
    EXPECT_EQ(points[7], (Vector2Int{0, 8}));
    EXPECT_EQ(points[8], (Vector2Int{1, 0}));
    EXPECT_EQ(points[17], (Vector2Int{1, 9}));
    EXPECT_EQ(points.back(), (Vector2Int{9, 8}));
    EXPECT_FALSE(Rules::IsWallPoint({-1, 5}));
    EXPECT_FALSE(Rules::IsWallPoint({5, 10}));
}

TEST(RulesPlacement, DragGivesTypeAndMidpoint) {
    struct Case {
        WallArrow arrow;
        WallType type;
        Vector2Int midpoint;
    };
    // The midpoint is one point from the start of the drag and the far end two: up from (3,4)
    // gives the vertical wall from (3,4) to (3,6) with midpoint (3,5).
    const Case table[] = {
        {WallArrow::UP, V, {3, 5}},
        {WallArrow::DOWN, V, {3, 3}},
        {WallArrow::LEFT, H, {2, 4}},
        {WallArrow::RIGHT, H, {4, 4}},
    };
    for (const Case& c : table) {
        EXPECT_EQ(Rules::WallFromDrag({3, 4}, c.arrow), (Rules::WallPlan{c.type, c.midpoint}));
    }
}

TEST(RulesPlacement, OfferedDirections) {
    using A = WallArrow;
    struct Case {
        const char* name;
        std::vector<W> walls;
        Vector2Int point;
        std::vector<WallArrow> offered;  // in the order up, down, left, right
    };
    // A wall takes up one edge on each side of its midpoint. The vertical wall at (4,6) spans
    // (4,5) to (4,7); dragging up from (4,4) would span (4,4) to (4,6) and share an edge, while up
    // from (4,3) ends at (4,5) and only touches. From (8,5) a drag right would end at (10,5), off
    // the board.
    const Case table[] = {
        {"left edge: only right", {}, {0, 5}, {A::RIGHT}},
        {"bottom edge: only up", {}, {5, 0}, {A::UP}},
        {"top edge: only down", {}, {5, 9}, {A::DOWN}},
        {"right edge: only left", {}, {9, 4}, {A::LEFT}},
        {"next to the outer corners", {}, {1, 0}, {A::UP}},
        {"next to the outer corners", {}, {0, 8}, {A::RIGHT}},
        {"one short of the right edge: right would stick out", {}, {8, 5}, {A::UP, A::DOWN, A::LEFT}},
        {"two short of the right edge", {}, {7, 5}, {A::UP, A::DOWN, A::LEFT, A::RIGHT}},
        {"one short of the top", {}, {4, 8}, {A::DOWN, A::LEFT, A::RIGHT}},
        {"on a wall's midpoint: along it overlaps, across is a T", {{H, 4, 5}}, {4, 5}, {A::UP, A::DOWN}},
        {"at a wall's end: the same wall, or end to end", {{H, 4, 5}}, {3, 5}, {A::UP, A::DOWN, A::LEFT}},
        {"at the other end", {{H, 4, 5}}, {5, 5}, {A::UP, A::DOWN, A::RIGHT}},
        {"crossing through the midpoint is refused", {{H, 4, 5}}, {4, 4}, {A::DOWN, A::LEFT, A::RIGHT}},
        {"crossing from above", {{H, 4, 5}}, {4, 6}, {A::UP, A::LEFT, A::RIGHT}},
        {"far half overlaps from below", {{V, 4, 6}}, {4, 4}, {A::DOWN, A::LEFT, A::RIGHT}},
        {"far half overlaps from above", {{V, 4, 6}}, {4, 8}, {A::LEFT, A::RIGHT}},
        {"near half overlaps from the midpoint", {{V, 4, 6}}, {4, 6}, {A::LEFT, A::RIGHT}},
        {"end to end below a vertical wall", {{V, 4, 6}}, {4, 3}, {A::UP, A::DOWN, A::LEFT, A::RIGHT}},
        {"two rows below a vertical wall", {{V, 4, 7}}, {4, 4}, {A::UP, A::DOWN, A::LEFT, A::RIGHT}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.point.x << "," << c.point.y);
        EXPECT_EQ(Offered(MakeBoard(c.walls), c.point), c.offered);
    }
}

TEST(RulesPlacement, NilIsNeverOffered) {
    const Rules::BoardState b;
    EXPECT_FALSE(Rules::IsDirectionEmpty(b, {4, 4}, WallArrow::NIL));
}

// On an empty board the border rings allow exactly the walls that lie wholly on the board, each from both
// of its end points.
TEST(RulesPlacement, BorderRingsKeepEveryWallOnTheBoard) {
    const Rules::BoardState b;
    std::set<std::pair<std::pair<int, int>, int>> walls;
    int offered = 0;
    for (const Vector2Int& p : Rules::WallPoints()) {
        for (WallArrow a : kArrows) {
            if (!Rules::IsDirectionEmpty(b, p, a)) continue;
            ++offered;
            const Rules::WallPlan w = Rules::WallFromDrag(p, a);
            EXPECT_TRUE(Rules::IsInnerCorner(w.midpoint)) << p.x << "," << p.y;
            walls.insert({{w.midpoint.x, w.midpoint.y}, static_cast<int>(w.type)});
        }
    }
    // 8 * 8 inner midpoints times 2 types make 128 walls. Each is offered from both ends, which
    // adds one entry to the set but 2 to offered, hence 256.
    EXPECT_EQ(walls.size(), 2u * 8 * 8);
    EXPECT_EQ(offered, 2 * 2 * 8 * 8);
}

// Once a wall stands, no drag may produce a wall that shares an edge with it or crosses it.
TEST(RulesPlacement, NoOfferedWallOverlapsOrCrossesAStandingOne) {
    for (WallType standing : {H, V}) {
        Rules::BoardState b = MakeBoard({{standing, 4, 4}});
        for (const Vector2Int& p : Rules::WallPoints()) {
            for (WallArrow a : kArrows) {
                if (!Rules::IsDirectionEmpty(b, p, a)) continue;
                const Rules::WallPlan w = Rules::WallFromDrag(p, a);
                if (w.midpoint == Vector2Int{4, 4}) ADD_FAILURE() << "same or crossing midpoint";
                // A wall of the other type with another midpoint can at most touch the standing
                // one, as in a T, so it needs no overlap check.
                if (w.type != standing) continue;
                // Walls of one type overlap when their midpoints are one apart along their length:
                // horizontal walls at (4,4) and (5,4) both cover the edge from x = 4 to 5. Two
                // apart they meet end to end, which is allowed.
                const Vector2Int along = standing == H ? Vector2Int{1, 0} : Vector2Int{0, 1};
                const bool overlaps = w.midpoint == Vector2Int{4 + along.x, 4 + along.y} ||
                                      w.midpoint == Vector2Int{4 - along.x, 4 - along.y};
                EXPECT_FALSE(overlaps) << "from " << p.x << "," << p.y;
            }
        }
    }
}
