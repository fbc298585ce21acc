// The shared rule positions played through the match controller's own entry points: the tiles a pawn
// offers, the arrows its wall points show, the walls it takes and the ways it sees.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "MatchFixture.h"

namespace {

using namespace MatchTest;
using nlohmann::json;

Vector2Int CellOf(const json& j) {
    return {j.at("x").get<int>(), j.at("y").get<int>()};
}

// Offers are compared as sets of cells, so both sides are put in one order, by x and then by y.
// The list is taken by value and the caller's stays as it was.
std::vector<Vector2Int> Sorted(std::vector<Vector2Int> cells) {
    std::sort(cells.begin(), cells.end(),
              [](Vector2Int a, Vector2Int b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return cells;
}

class MatchSharedPositions : public MatchFixture {
  protected:
    // Whether a wall point offers the drag that places this wall: the two drags along it.
    bool WallPointsOffer(WallType type, Vector2Int m) const {
        const bool h = type == WallType::HORIZONTAL;
        // A wall is reached from the point on either side of its middle: a horizontal one at (3,
        // 2) by dragging right from (2, 2) or left from (4, 2). A null point offers nothing.
        const WallPoint* before = PointAt(h ? Vector2Int{m.x - 1, m.y} : Vector2Int{m.x, m.y - 1});
        const WallPoint* after = PointAt(h ? Vector2Int{m.x + 1, m.y} : Vector2Int{m.x, m.y + 1});
        return (before && (h ? before->IsRightEmpty() : before->IsUpEmpty())) ||
               (after && (h ? after->IsLeftEmpty() : after->IsDownEmpty()));
    }
};

TEST_F(MatchSharedPositions, TheMatchAgreesWithEveryEntry) {
    StartMatch();
    std::ifstream in(PW_SOURCE_DIR "/tests/fixtures/rules-positions.json");
    const json positions = json::parse(in).at("positions");
    // An empty list would let the loop below pass without checking a single position.
    ASSERT_FALSE(positions.empty());
    for (const json& p : positions) {
        SCOPED_TRACE(p.at("name").get<std::string>());
        // One started match serves all entries, so each begins with a fresh model.
        gm->Model() = Rules::MatchModel();
        const json& pawns = p.at("pawns");
        Place(CellOf(pawns.at(0)), CellOf(pawns.at(1)));
        // The way checks at the end use kGoalRow, so the entry's expected answers hold only if its
        // goals are the same rows.
        for (int i = 0; i < 2; ++i) ASSERT_EQ(pawns.at(i).at("goal").get<int>(), Rules::kGoalRow[i]);
        for (const json& w : p.at("walls"))
            gm->Board().AddWall(Models::Wall{Rules::ToModelCell(CellOf(w)),
                                             static_cast<WallType>(w.at("type").get<int>()), ""});

        for (const json& s : p.at("steps")) {
            std::vector<Vector2Int> expected;
            for (const json& t : s.at("targets")) expected.push_back(CellOf(t));
            gm->view.RemoveAvailableTiles();
            gm->view.ShowAvailableTiles(*pieces[s.at("pawn").get<int>()]);
            EXPECT_EQ(Sorted(Offered()), Sorted(expected)) << "pawn " << s.at("pawn");
        }
        gm->view.RemoveAvailableTiles();

        for (const json& t : p.at("wallTries")) {
            const auto type = static_cast<WallType>(t.at("type").get<int>());
            const Vector2Int m = CellOf(t);
            SCOPED_TRACE(testing::Message()
                         << "wall type " << static_cast<int>(type) << " at (" << m.x << ", " << m.y << ")");
            // Stays false when no wall point offers the drag; AddWall is then not even tried.
            bool legal = false;
            if (WallPointsOffer(type, m)) {
                const size_t before = PlacedWalls();
                // The owner is read anew for each try, so the wall is placed as the side on turn
                // at that moment.
                gm->AddWall(type, m, gm->DeviceIdOf(gm->Model().TurnOwner()));
                legal = PlacedWalls() == before + 1;
                // Taking an accepted wall back lets the next try, and the way checks below, see
                // only the entry's own walls.
                if (legal) gm->Board().RemoveLastWall();
            }
            EXPECT_EQ(legal, t.at("legal").get<bool>());
        }

        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(gm->IsWayToReachTheGoal(i, Rules::kGoalRow[i]), p.at("hasWay").at(i).get<bool>())
                << "pawn " << i;
    }
}

}  // namespace
