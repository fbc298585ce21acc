#include "MatchFixture.h"
#include "rules/StepRule.h"

using namespace MatchTest;

namespace {

struct StepCase {
    const char* name;
    Vector2Int mover, other;
    std::vector<W> walls;
    std::vector<Vector2Int> targets;  // in the order they are offered
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<StepCase> kStepCases = {
    {"OpenBoardBottomEdge", {5, 1}, {5, 9}, {}, {{5, 2}, {6, 1}, {4, 1}}},
    {"StraightJump", {5, 4}, {5, 5}, {}, {{5, 6}, {5, 3}, {6, 4}, {4, 4}}},
    {"JumpOffBoardBecomesSideSteps", {5, 8}, {5, 9}, {}, {{6, 9}, {4, 9}, {5, 7}, {6, 8}, {4, 8}}},
    {"WallBehindAndRightOfPawn", {5, 4}, {5, 5}, {{H, 5, 5}, {V, 5, 4}}, {{4, 5}, {5, 3}, {4, 4}}},
    {"WallBetweenPawns", {5, 4}, {5, 5}, {{H, 4, 4}}, {{5, 3}, {6, 4}, {4, 4}}},
    {"RightBlockSideStepsUpFirst", {1, 5}, {2, 5}, {{V, 2, 5}}, {{1, 6}, {1, 4}, {2, 6}, {2, 4}}},
    {"SideStepsAlongBottomEdge", {5, 2}, {5, 1}, {}, {{5, 3}, {6, 1}, {4, 1}, {6, 2}, {4, 2}}},
    {"SideStepOntoEdgeBlockedByEdge", {1, 8}, {1, 9}, {}, {{2, 9}, {1, 7}, {2, 8}}},
    // A pawn in a one-cell corridor with a wall behind it can be neither jumped nor side-stepped.
    {"PawnInCorridorBlocksIt", {5, 3}, {5, 4}, {{H, 5, 4}, {V, 5, 3}, {V, 4, 3}}, {{5, 2}}},
    {"CornerPocket", {9, 9}, {1, 1}, {{H, 8, 8}, {V, 8, 8}}, {}},
};

class MatchStepRule : public MatchFixture, public ::testing::WithParamInterface<StepCase> {};

}  // namespace

// The targets of the step rule, as the controller offers them through the tiles.
TEST_P(MatchStepRule, OffersTheTargetsInRuleOrder) {
    const StepCase& c = GetParam();
    StartMatch();
    pieces[0]->Set(PlayerType::PLAYER, "PLAYER", "");
    Place(c.mover, c.other);
    for (const W& w : c.walls) gm->Board().AddWall(Models::Wall{{w.x, w.y}, w.type, ""});
    const Rules::NeighbourList rule = Rules::GetNeighbours(gm->Board(), c.mover);
    EXPECT_EQ(std::vector<Vector2Int>(rule.begin(), rule.end()), c.targets);

    gm->view.ShowAvailableTiles(*pieces[0]);
    EXPECT_EQ(Offered(), c.targets);
    for (Tile* t : gm->view.AvailableTiles()) EXPECT_EQ(t->GetColor(), gm->view._tileSelectColor);
}

INSTANTIATE_TEST_SUITE_P(Positions, MatchStepRule, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MatchWallTests : public MatchFixture {};

// Which corners block a cell's four sides, with the border walls in place.
TEST_F(MatchWallTests, SidesOfACellFollowTheWallCorners) {
    StartMatch();
    struct Case {
        W wall;
        Vector2Int cell;
        bool up, down, right, left;
    };
    const Case cases[] = {
        {{H, 4, 4}, {4, 4}, true, false, false, false},  {{H, 4, 4}, {5, 4}, true, false, false, false},
        {{H, 4, 4}, {4, 5}, false, true, false, false},  {{H, 4, 4}, {5, 5}, false, true, false, false},
        {{H, 4, 4}, {6, 4}, false, false, false, false}, {{V, 4, 4}, {4, 4}, false, false, true, false},
        {{V, 4, 4}, {4, 5}, false, false, true, false},  {{V, 4, 4}, {5, 4}, false, false, false, true},
        {{V, 4, 4}, {5, 5}, false, false, false, true},  {{V, 4, 4}, {4, 6}, false, false, false, false},
    };
    for (const Case& c : cases) {
        gm->Board().ClearPlacedWalls();
        gm->Board().AddWall(Models::Wall{{c.wall.x, c.wall.y}, c.wall.type, ""});
        SCOPED_TRACE(testing::Message()
                     << "wall type " << static_cast<int>(c.wall.type) << " at (" << c.wall.x << ", "
                     << c.wall.y << "), cell (" << c.cell.x << ", " << c.cell.y << ")");
        EXPECT_EQ(gm->Board().HasWall(c.cell, Rules::UP), c.up);
        EXPECT_EQ(gm->Board().HasWall(c.cell, Rules::DOWN), c.down);
        EXPECT_EQ(gm->Board().HasWall(c.cell, Rules::RIGHT), c.right);
        EXPECT_EQ(gm->Board().HasWall(c.cell, Rules::LEFT), c.left);
    }
    gm->Board().ClearPlacedWalls();
    // The border walls close every edge.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(gm->Board().HasWall({i, 1}, Rules::DOWN));
        EXPECT_TRUE(gm->Board().HasWall({i, 9}, Rules::UP));
        EXPECT_TRUE(gm->Board().HasWall({1, i}, Rules::LEFT));
        EXPECT_TRUE(gm->Board().HasWall({9, i}, Rules::RIGHT));
    }
}

class MatchOffering : public MatchFixture {};

// Offline the rival's pawn opens: the first turn is pawn 1's, and only its pawn answers a tap.
TEST_F(MatchOffering, OfflineEachPawnAnswersOnItsOwnTurn) {
    StartMatch();
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);

    TapCell(5, 1);
    EXPECT_TRUE(gm->view.AvailableTiles().empty()) << "pawn 0 answered on pawn 1's turn";
    TapCell(5, 9);
    EXPECT_EQ(Offered(), (std::vector<Vector2Int>{{5, 8}, {6, 9}, {4, 9}}));

    // A second tap takes the offer back and restores the colours.
    std::vector<Tile*> offered = gm->view.AvailableTiles();
    TapCell(5, 9);
    EXPECT_TRUE(gm->view.AvailableTiles().empty());
    for (Tile* t : offered) EXPECT_EQ(t->GetColor(), gm->view._tileDefaultColor);
}

TEST_F(MatchOffering, LockedInputOffersNothing) {
    StartMatch();
    gm->Load(MatchSetup::OnlineMatch());
    pieces[1]->Set(PlayerType::PLAYER, "device-1", "");
    gm->SetNumerOne(false);
    gm->ChangeTurn();
    ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
    gm->MovePiece({5, 8}, "device-1");  // a sent move of a side: the lock stays as it is
    EXPECT_FALSE(gm->lockGame());
    // This device's own move sets the lock: reach it through a tap on an offered tile.
    TapCell(5, 9);
    ASSERT_FALSE(gm->view.AvailableTiles().empty());
    TapCell(5, 8);
    EXPECT_TRUE(gm->lockGame());
    TapCell(5, 9);
    EXPECT_TRUE(gm->view.AvailableTiles().empty());
}

TEST_F(MatchOffering, OnlineOnlyOwnPawnOnOwnTurn) {
    StartMatch();
    gm->Load(MatchSetup::OnlineMatch());
    pieces[0]->Set(PlayerType::PLAYER, "device-1", "");
    pieces[1]->Set(PlayerType::RIVAL, "device-2", "");
    SetTurn(1);
    TapCell(5, 9);
    TapCell(5, 1);
    EXPECT_TRUE(gm->view.AvailableTiles().empty()) << "offered during the rival's turn";
    SetTurn(0);
    TapCell(5, 9);
    EXPECT_TRUE(gm->view.AvailableTiles().empty()) << "the rival's pawn answered";
    TapCell(5, 1);
    EXPECT_EQ(Offered().size(), 3u);
}

TEST_F(MatchOffering, TapOnATileNotOfferedDoesNothing) {
    StartMatch();
    TapCell(5, 9);
    TapCell(5, 7);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 9}));
    EXPECT_EQ(Offered().size(), 3u);
}

class MatchMoves : public MatchFixture {};

// A move passes the turn at once; the pawn keeps its logical cell until its half-second glide ends.
TEST_F(MatchMoves, OfflineMoveGlidesAndPassesTheTurn) {
    StartMatch();
    TapCell(5, 9);
    TapCell(5, 8);
    EXPECT_EQ(gm->TurnNumber(), 2);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    EXPECT_TRUE(gm->view.AvailableTiles().empty());
    EXPECT_EQ(mechanicAudio->lastPlayed(), gm->view._moveClip);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 9}));
    EXPECT_TRUE(HighLightOf(pieces[0])->activeSelf());
    EXPECT_FALSE(HighLightOf(pieces[1])->activeSelf());

    StepSeconds(0.25);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 9})) << "the rules saw the pawn mid-glide";
    StepSeconds(0.3);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 8}));
    EXPECT_EQ(pieces[1]->gameObject().WorldPosition(), grid->GridToWorld(5, 8));

    // Pawn 0 now answers and moves with the side name of its turn.
    TapCell(5, 1);
    TapCell(5, 2);
    EXPECT_EQ(gm->TurnNumber(), 3);
    StepSeconds(0.6);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 2}));
}

// Jump over the rival and side-step past it, through taps.
TEST_F(MatchMoves, JumpAndSideStepThroughTaps) {
    StartMatch();
    Place({5, 5}, {5, 6});
    TapCell(5, 6);  // pawn 1's turn; pawn 0 right below it
    ASSERT_EQ(Offered(), (std::vector<Vector2Int>{{5, 7}, {5, 4}, {6, 6}, {4, 6}}));
    TapCell(5, 4);
    StepSeconds(0.6);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 4}));

    gm->Board().AddWall(Models::Wall{{5, 3}, H, ""});  // behind pawn 1, seen from pawn 0
    TapCell(5, 5);
    EXPECT_EQ(Offered(), (std::vector<Vector2Int>{{5, 6}, {6, 4}, {4, 4}, {6, 5}, {4, 5}}));
    TapCell(4, 4);
    StepSeconds(0.6);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{4, 4}));
}

TEST_F(MatchMoves, MoveOfAnUnknownSideChangesNothing) {
    StartMatch();
    int turn = gm->TurnNumber();
    PlayerType owner = gm->turnType();
    gm->OnMoveReceive(MoveStruct{{5, 5}, "someone"});
    StepSeconds(1);
    EXPECT_EQ(gm->TurnNumber(), turn);
    EXPECT_EQ(gm->turnType(), owner);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 1}));
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 9}));
}

// Moves arriving faster than the glide: the pawn ends on the last one.
TEST_F(MatchMoves, OverlappingGlidesEndOnTheLastMove) {
    StartMatch();
    gm->OnMoveReceive(MoveStruct{{5, 8}, "RIVAL"});
    Step(2);
    gm->OnMoveReceive(MoveStruct{{5, 2}, "PLAYER"});
    Step(3);
    gm->OnMoveReceive(MoveStruct{{5, 7}, "RIVAL"});
    StepSeconds(1);
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 7}));
}
