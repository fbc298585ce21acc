// The positions in tests/fixtures/rules-positions.json are shared with the game server's tests, so both
// sides agree on the step rule, wall legality and the path rule. Every entry is checked against the core.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BoardFixtures.h"
#include "rules/MatchModel.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

using namespace RulesTest;
using nlohmann::json;

namespace {

// A missing or broken file makes the parse throw, so the test fails instead of passing on no
// positions.
json LoadPositions() {
    std::ifstream in(PW_SOURCE_DIR "/tests/fixtures/rules-positions.json");
    return json::parse(in);
}

Vector2Int CellOf(const json& j) {
    return {j.at("x").get<int>(), j.at("y").get<int>()};
}

// The goals are indexed by pawn, in the order of the entry's "pawns" list. They stand beside the
// board because the path checks take them as arguments of their own.
struct Position {
    Rules::BoardState board;
    std::array<int, 2> goals{};
};

// Turns one entry into a board and its goals. Whether the board took every listed wall is not
// checked here; the test compares the wall counts before it relies on the position.
Position Build(const json& p) {
    std::vector<W> walls;
    for (const json& w : p.at("walls"))
        walls.push_back({static_cast<WallType>(w.at("type").get<int>()), w.at("x"), w.at("y")});
    const json& pawns = p.at("pawns");
    return {MakeBoard(walls, CellOf(pawns.at(0)), CellOf(pawns.at(1))),
            {pawns.at(0).at("goal").get<int>(), pawns.at(1).at("goal").get<int>()}};
}

// Orders by x, then by y, on a copy, so that two lists can be compared as sets of cells whatever
// order they came in.
std::vector<Vector2Int> Sorted(std::vector<Vector2Int> cells) {
    std::sort(cells.begin(), cells.end(),
              [](Vector2Int a, Vector2Int b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return cells;
}

// Whether some wall point offers a drag that places this wall.
bool Offered(const Rules::BoardState& b, WallType type, Vector2Int m) {
    constexpr Rules::WallArrow kArrows[] = {Rules::WallArrow::UP, Rules::WallArrow::DOWN,
                                            Rules::WallArrow::LEFT, Rules::WallArrow::RIGHT};
    // The search runs backwards from the wall: it tries each point with each arrow and keeps a
    // drag that both yields exactly this wall and has its direction empty. The path rule plays no
    // part, so a wall that only cuts a path still counts as offered.
    for (const Vector2Int& point : Rules::WallPoints()) {
        for (Rules::WallArrow a : kArrows) {
            if (Rules::WallFromDrag(point, a) == Rules::WallPlan{type, m} &&
                Rules::IsDirectionEmpty(b, point, a)) {
                return true;
            }
        }
    }
    return false;
}

// The fixture's reason for a refused wall, read off the listed walls alone (border walls never listed).
std::string Reason(const std::vector<W>& walls, WallType type, Vector2Int m) {
    // The order of the checks decides the answer when several reasons fit. The last return is what
    // remains after the others, so the result means something only for a wall already known to be
    // refused.
    if (!Rules::IsInnerCorner(m)) return "outside";
    auto has = [&](WallType t, Vector2Int c) {
        return std::any_of(walls.begin(), walls.end(),
                           [&](const W& w) { return w.type == t && w.x == c.x && w.y == c.y; });
    };
    if (has(type, m)) return "taken";
    if (has(Rules::Other(type), m)) return "crossing";
    // Walls of one type overlap when their middles are one step apart along their length: a
    // horizontal wall at (4, 4) clashes with horizontal ones at (3, 4) and (5, 4), a vertical one
    // with vertical walls at (4, 3) and (4, 5).
    const Vector2Int along = type == WallType::HORIZONTAL ? Vector2Int{1, 0} : Vector2Int{0, 1};
    if (has(type, m + along) || has(type, m - along)) return "overlapping";
    return "cutsPath";
}

}  // namespace

TEST(RulesSharedPositions, EveryEntryAgreesWithTheCore) {
    const json positions = LoadPositions().at("positions");
    // Guards against a fixture that was cut short, which would otherwise pass with few or no
    // checks.
    ASSERT_GE(positions.size(), 25u);
    for (const json& p : positions) {
        SCOPED_TRACE(p.at("name").get<std::string>());
        const Position pos = Build(p);
        const Rules::BoardState& b = pos.board;
        ASSERT_EQ(b.PlacedWallCount(), p.at("walls").size()) << "a listed wall was refused by the board";

        for (const json& s : p.at("steps")) {
            const int pawn = s.at("pawn");
            std::vector<Vector2Int> expected;
            for (const json& t : s.at("targets")) expected.push_back(CellOf(t));
            const Rules::NeighbourList list = Rules::GetNeighbours(b, b.Pawn(pawn));
            const std::vector<Vector2Int> got(list.begin(), list.end());
            EXPECT_EQ(Sorted(got), Sorted(expected)) << "pawn " << pawn;
            // The fixture's targets are compared sorted, but the reference is compared with the
            // list as it came, so the order of the steps has to agree too.
            EXPECT_EQ(ToReference(b).GetNeighbours(b.Pawn(pawn)), got) << "pawn " << pawn;
        }

        std::vector<W> walls;
        for (const json& w : p.at("walls"))
            walls.push_back({static_cast<WallType>(w.at("type").get<int>()), w.at("x"), w.at("y")});
        for (const json& t : p.at("wallTries")) {
            const auto type = static_cast<WallType>(t.at("type").get<int>());
            const Vector2Int m = CellOf(t);
            SCOPED_TRACE(testing::Message()
                         << "wall type " << static_cast<int>(type) << " at (" << m.x << ", " << m.y << ")");
            const bool offered = Offered(b, type, m);
            // The path search is asked only about a wall that some drag offers; one that does not
            // fit is illegal without it.
            const bool legal = offered && Rules::HasWayWithWall(b, type, m, pos.goals);
            EXPECT_EQ(legal, t.at("legal").get<bool>());
            const std::string why = t.value("why", "");
            EXPECT_EQ(why.empty(), t.at("legal").get<bool>())
                << "a refused wall names its reason, a legal one none";
            if (!why.empty()) {
                EXPECT_EQ(Reason(walls, type, m), why);
                EXPECT_EQ(Rules::RefusalName(Rules::CheckPlacement(b, type, m)), why);
                // Only a wall refused for cutting a path gets past the drag check; for the other
                // reasons no drag may offer it.
                EXPECT_EQ(offered, why == "cutsPath");
            }
        }

        const json& way = p.at("hasWay");
        for (int pawn = 0; pawn < 2; ++pawn) {
            // This asks about the board as listed, without any of the tried walls.
            EXPECT_EQ(Rules::IsWayToReachTheGoal(b.Steps(), pawn, pos.goals[pawn]), way.at(pawn).get<bool>())
                << "pawn " << pawn;
        }
    }
}
