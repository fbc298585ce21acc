#include "MatchFixture.h"

using namespace MatchTest;

namespace {

class MatchWallPoints : public MatchFixture {};

TEST_F(MatchWallPoints, NinetySixPointsNoneOnTheOuterCorners) {
    StartMatch();
    ASSERT_EQ(gm->view.WallPoints().size(), 96u);
    for (int x = 0; x <= 9; ++x) {
        for (int y = 0; y <= 9; ++y) {
            const bool outer = (x == 0 || x == 9) && (y == 0 || y == 9);
            WallPoint* p = PointAt({x, y});
            EXPECT_EQ(p == nullptr, outer) << "corner (" << x << ", " << y << ")";
            if (p) {
                EXPECT_EQ(p->gameObject().WorldPosition(), grid->NodeToWorld({x, y}));
                EXPECT_FALSE(p->gameObject().activeSelf());
            }
        }
    }
    EXPECT_EQ(gm->FixWalls().size(), 72u);
}

struct LegalityCase {
    const char* name;
    std::vector<W> walls;
    Vector2Int point;
    bool left, right, up, down;
};
void PrintTo(const LegalityCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<LegalityCase> kLegality = {
    {"LeftEdgeOnlyRight", {}, {0, 5}, false, true, false, false},
    {"BottomEdgeOnlyUp", {}, {5, 0}, false, false, true, false},
    {"TopEdgeOnlyDown", {}, {5, 9}, false, false, false, true},
    {"WouldReachColumnTen", {}, {8, 5}, true, false, true, true},
    {"StaysOnTheBoard", {}, {7, 5}, true, true, true, true},
    {"OverlapNearHalfTJunctionAllowed", {{H, 4, 5}}, {4, 5}, false, false, true, true},
    {"SameWallRefusedEndToEndAllowed", {{H, 4, 5}}, {3, 5}, true, false, true, true},
    {"CrossingThroughTheMidpoint", {{H, 4, 5}}, {4, 4}, true, true, false, true},
    {"StartingAtTheEndCorner", {{H, 4, 5}}, {5, 4}, true, true, true, true},
    {"VerticalOverlapFarHalf", {{V, 4, 6}}, {4, 4}, true, true, false, true},
};

class MatchWallLegality : public MatchFixture, public ::testing::WithParamInterface<LegalityCase> {};

TEST_P(MatchWallLegality, OffersTheDirectionsThatFit) {
    const LegalityCase& c = GetParam();
    StartMatch();
    Place({5, 1}, {5, 9}, std::initializer_list<W>{});
    for (const W& w : c.walls) gm->Board().AddWall(Models::Wall{{w.x, w.y}, w.type, ""});
    WallPoint* p = PointAt(c.point);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->IsLeftEmpty(), c.left);
    EXPECT_EQ(p->IsRightEmpty(), c.right);
    EXPECT_EQ(p->IsUpEmpty(), c.up);
    EXPECT_EQ(p->IsDownEmpty(), c.down);

    // Opened, it hides the arrows of the refused directions (child 0 right, 1 up, 2 down, 3 left).
    PressWallButton();
    Step();
    Input::PointerDown(grid->NodeToWorld(c.point).xy());
    ASSERT_TRUE(p->selected());
    SceneObject* walls = p->gameObject().Find("Walls");
    EXPECT_TRUE(walls->activeSelf());
    EXPECT_EQ(walls->child(0).activeSelf(), c.right);
    EXPECT_EQ(walls->child(1).activeSelf(), c.up);
    EXPECT_EQ(walls->child(2).activeSelf(), c.down);
    EXPECT_EQ(walls->child(3).activeSelf(), c.left);
    EXPECT_EQ(p->removed(Arrow::LEFT), !c.left);
    EXPECT_EQ(p->removed(Arrow::UP), !c.up);
}

INSTANTIATE_TEST_SUITE_P(Positions, MatchWallLegality, ::testing::ValuesIn(kLegality),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    Arrow arrow;
    WallType type;
    Vector2Int midpoint;
};

class MatchWallDrag : public MatchFixture {};

// A drag from a wall point places the wall two cells long in that direction and passes the turn.
TEST_F(MatchWallDrag, EachDirectionPlacesItsWall) {
    const DragCase cases[] = {{Arrow::UP, V, {4, 5}},
                              {Arrow::DOWN, V, {4, 3}},
                              {Arrow::LEFT, H, {3, 4}},
                              {Arrow::RIGHT, H, {5, 4}}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.arrow));
        SceneManager::Shutdown();
        Input::Reset();
        pieces.clear();
        Build();
        StartMatch();
        PressWallButton();
        Step();
        ASSERT_TRUE(gm->view.selectWallPoint());
        DragWall({4, 4}, c.arrow);
        ASSERT_EQ(PlacedWalls(), 1u);
        const Models::Wall& w = gm->FixWalls().back();
        EXPECT_EQ(w.WallType, c.type);
        EXPECT_EQ(Rules::ToVector(w.Cell), c.midpoint);
        EXPECT_EQ(w.wallName, "");  // the signed-in user owns no wall skin here
        EXPECT_EQ(gm->TurnNumber(), 2);
        EXPECT_EQ(gm->RivalWallCount(), 1);
        EXPECT_EQ(gm->PlayerWallCount(), 0);
        EXPECT_EQ(rivalWallCountOffline->text, Localization::Format("ui_wall_count", 1, 10));
        EXPECT_FALSE(gm->view.selectWallPoint());
        EXPECT_FALSE(PointAt({4, 4})->gameObject().activeSelf());
        // The wall's view shows under the wall parent.
        auto views = fixWallParent->GetComponentsInChildren<Views::GamePlay::Wall>(true);
        ASSERT_EQ(views.size(), 73u);
        EXPECT_TRUE(views.back()->State());
        EXPECT_EQ(views.back()->Cell(), c.midpoint);
        EXPECT_EQ(mechanicAudio->lastPlayed(), gm->view._addWallClip);
    }
}

// The pointer's offset from the wall point picks the direction once it is past the cancel radius.
TEST_F(MatchWallDrag, DirectionTrackingAndCancelRadius) {
    StartMatch();
    PressWallButton();
    Step();
    WallPoint* p = PointAt({4, 4});
    const Vector2 at = grid->NodeToWorld({4, 4}).xy();
    Input::PointerDown(at);
    ASSERT_TRUE(p->selected());
    struct Case {
        Vector2 offset;
        Arrow expected;
    };
    const Case cases[] = {
        {{30, 0}, Arrow::NIL},   {{41, 0}, Arrow::RIGHT},   {{-50, 10}, Arrow::LEFT}, {{10, 50}, Arrow::UP},
        {{0, -41}, Arrow::DOWN}, {{50, 50}, Arrow::UP},     {{50, -50}, Arrow::DOWN}, {{-60, 60}, Arrow::UP},
        {{40, 0}, Arrow::NIL},   {{-45, -20}, Arrow::LEFT}, {{5, 5}, Arrow::NIL},
    };
    for (const Case& c : cases) {
        Input::PointerMove(at + c.offset);
        Step();
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        EXPECT_EQ(p->lastWallArrow(), c.expected);
        EXPECT_EQ(ArrowOf(p, "Right")->selected(), c.expected == Arrow::RIGHT);
        EXPECT_EQ(ArrowOf(p, "Left")->selected(), c.expected == Arrow::LEFT);
        EXPECT_EQ(ArrowOf(p, "Up")->selected(), c.expected == Arrow::UP);
        EXPECT_EQ(ArrowOf(p, "Down")->selected(), c.expected == Arrow::DOWN);
        // The selected arrow's picture is drawn on top.
        if (c.expected == Arrow::UP) {
            EXPECT_EQ(ArrowOf(p, "Up")->gameObject().child(0).GetComponent<Sprite>()->depth, 5);
            EXPECT_TRUE(ArrowOf(p, "Up")->gameObject().GetComponent<Animator>()->GetBool("select"));
        }
    }
    // Released back inside the radius: nothing is placed and the wall point stays open.
    Input::PointerUp(at + Vector2{5, 5});
    Step();
    EXPECT_EQ(PlacedWalls(), 0u);
    EXPECT_TRUE(p->selected());
    EXPECT_EQ(gm->TurnNumber(), 1);
}

// A drag toward a refused direction places nothing; the point stays open.
TEST_F(MatchWallDrag, RefusedDirectionPlacesNothing) {
    StartMatch();
    PressWallButton();
    Step();
    DragWall({0, 5}, Arrow::UP);
    EXPECT_EQ(PlacedWalls(), 0u);
    EXPECT_TRUE(PointAt({0, 5})->selected());
    EXPECT_TRUE(PointAt({0, 5})->removed(Arrow::UP));
    DragWall({0, 5}, Arrow::RIGHT);
    EXPECT_EQ(PlacedWalls(), 1u);
}

// The release decides even when no frame ran since the last move of the pointer.
TEST_F(MatchWallDrag, ReleaseWithoutAFrameInBetween) {
    StartMatch();
    PressWallButton();
    Step();
    const Vector2 at = grid->NodeToWorld({6, 6}).xy();
    Input::PointerDown(at);
    Input::PointerMove(at + Vector2{0, -70});
    Input::PointerUp(at + Vector2{0, -70});
    ASSERT_EQ(PlacedWalls(), 1u);
    EXPECT_EQ(Rules::ToVector(gm->FixWalls().back().Cell), (Vector2Int{6, 5}));
    EXPECT_EQ(gm->FixWalls().back().WallType, V);
}

// On the board turned for the second player, a drag toward the top of the screen places the wall that
// shows above the point.
TEST_F(MatchWallDrag, TurnedBoardFollowsTheScreen) {
    StartMatch();
    gameGo->transform.localPosition = {1080, 1920};
    gameGo->transform.localRotation = 180;
    PressWallButton();
    Step();
    const Vector2 at = grid->NodeToWorld({4, 4}).xy();
    Input::PointerDown(at);
    Step();
    Input::PointerMove(at + Vector2{0, 70});
    Step();
    Input::PointerUp(at + Vector2{0, 70});
    ASSERT_EQ(PlacedWalls(), 1u);
    EXPECT_EQ(Rules::ToVector(gm->FixWalls().back().Cell), (Vector2Int{4, 3}));
    EXPECT_GT(grid->NodeToWorld({4, 3}).y, grid->NodeToWorld({4, 4}).y);
}

class MatchWallMode : public MatchFixture {};

TEST_F(MatchWallMode, ButtonTogglesTheMode) {
    StartMatch();
    TapCell(5, 9);
    ASSERT_FALSE(gm->view.AvailableTiles().empty());
    Label* label = rivalWallLabelOffline;

    PressWallButton();
    EXPECT_TRUE(gm->view.selectWallPoint());
    EXPECT_EQ(label->key, "ui_cancel_wall");
    EXPECT_TRUE(gm->view.AvailableTiles().empty()) << "entering the mode withdraws the offer";
    for (WallPoint* p : gm->view.WallPoints()) ASSERT_TRUE(p->gameObject().activeSelf());
    EXPECT_FALSE(pieces[1]->gameObject().GetComponent<BoxCollider>()->enabled());
    Step();
    TapCell(5, 9);
    EXPECT_TRUE(gm->view.AvailableTiles().empty()) << "a pawn answered while wall points are up";

    PressWallButton();
    EXPECT_FALSE(gm->view.selectWallPoint());
    EXPECT_EQ(label->key, "ui_add_wall");
    for (WallPoint* p : gm->view.WallPoints()) ASSERT_FALSE(p->gameObject().activeSelf());
    EXPECT_TRUE(pieces[1]->gameObject().GetComponent<BoxCollider>()->enabled());
    TapCell(5, 9);
    EXPECT_FALSE(gm->view.AvailableTiles().empty());
}

// Only one wall point is open at a time; opening one clears the mode flag, so the button turns the mode
// on again rather than leaving it.
TEST_F(MatchWallMode, OpeningAPointClosesTheOthers) {
    StartMatch();
    PressWallButton();
    Step();
    Input::PointerDown(grid->NodeToWorld({2, 2}).xy());
    Input::PointerUp(grid->NodeToWorld({2, 2}).xy());
    ASSERT_TRUE(PointAt({2, 2})->selected());
    EXPECT_FALSE(gm->view.selectWallPoint());
    Input::PointerDown(grid->NodeToWorld({6, 6}).xy());
    EXPECT_TRUE(PointAt({6, 6})->selected());
    EXPECT_FALSE(PointAt({2, 2})->selected());
    EXPECT_TRUE(PointAt({2, 2})->gameObject().activeSelf());
    Input::PointerUp(grid->NodeToWorld({6, 6}).xy());

    PressWallButton();
    EXPECT_TRUE(gm->view.selectWallPoint());
    EXPECT_EQ(rivalWallLabelOffline->key, "ui_cancel_wall");
}

// Offline, the button that opened the mode reads "add wall" again once its wall is placed, while the
// other side plays.
TEST_F(MatchWallMode, OfflineButtonGetsItsTextBackAfterTheWall) {
    StartMatch();
    PressWallButton();
    ASSERT_EQ(rivalWallLabelOffline->key, "ui_cancel_wall");
    DragWall({4, 4}, Arrow::RIGHT);
    ASSERT_EQ(gm->RivalWallCount(), 1);
    EXPECT_EQ(rivalWallLabelOffline->key, "ui_add_wall");
    EXPECT_EQ(playerWallLabelOffline->key, "ui_add_wall");
}

TEST_F(MatchWallMode, LockedButtonDoesNothing) {
    setup = MatchSetup::OnlineMatch();
    StartMatch();
    pieces[0]->Set(PlayerType::PLAYER, "device-1", "");
    pieces[1]->Set(PlayerType::RIVAL, "device-2", "");
    gm->Model().SetTickNumber(0);
    gm->ChangeTurn();
    StepSeconds(3);
    ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
    TapCell(5, 1);
    TapCell(5, 2);  // this device's move, sent: the input locks
    ASSERT_TRUE(gm->lockGame());
    gm->view.ShowWallPoints(onlineAddWallLabel);
    EXPECT_FALSE(gm->view.selectWallPoint());
    EXPECT_EQ(onlineAddWallLabel->key, "ui_add_wall");
    for (WallPoint* p : gm->view.WallPoints()) EXPECT_FALSE(p->gameObject().activeSelf());
}

// Online, the rival's turn leaves the button without effect.
TEST_F(MatchWallMode, OnlineButtonOnlyOnOwnTurn) {
    setup = MatchSetup::OnlineMatch();
    StartMatch();
    gm->Model().SetTickNumber(1);
    gm->ChangeTurn();
    StepSeconds(3);
    gm->view.ShowWallPoints(onlineAddWallLabel);
    EXPECT_FALSE(gm->view.selectWallPoint());
    EXPECT_EQ(onlineAddWallLabel->key, "ui_add_wall");
}

class MatchWallPath : public MatchFixture {};

// The wall that would close pawn 1 into the top row is shown, taken away at once, and the same side
// keeps the turn.
TEST_F(MatchWallPath, WallCuttingTheLastPathIsTakenBack) {
    StartMatch();
    Place({5, 1}, {5, 9}, {{H, 4, 8}, {H, 6, 8}, {V, 3, 8}});
    ASSERT_TRUE(gm->HasWay());
    PressWallButton();
    Step();
    DragWall({7, 7}, Arrow::UP);
    EXPECT_EQ(PlacedWalls(), 3u);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_EQ(gm->RivalWallCount(), 0);
    EXPECT_EQ(fixWallParent->childCount(), 72u) << "the refused wall's view is left on the board";
    EXPECT_TRUE(gm->HasWay());
    EXPECT_TRUE(gm->IsWayToReachTheGoal(1, 1));

    // The same side may choose again.
    PressWallButton();
    Step();
    DragWall({7, 7}, Arrow::LEFT);
    EXPECT_EQ(PlacedWalls(), 4u);
    EXPECT_EQ(gm->TurnNumber(), 2);
    EXPECT_EQ(gm->RivalWallCount(), 1);
}

TEST_F(MatchWallPath, PathChecksFollowTheWallList) {
    StartMatch();
    // Pawn 0 closed into the bottom-left corner.
    Place({1, 1}, {5, 9}, {{H, 1, 1}, {V, 1, 1}});
    EXPECT_FALSE(gm->IsWayToReachTheGoal(0, 9));
    EXPECT_TRUE(gm->IsWayToReachTheGoal(1, 1));
    EXPECT_FALSE(gm->HasWay());
    // Only column 9 of the top row is reachable for the other pawn: still a way.
    gm->Board().ClearPlacedWalls();
    Place({5, 1}, {5, 9}, {{H, 1, 8}, {H, 3, 8}, {H, 5, 8}, {H, 7, 8}});
    EXPECT_TRUE(gm->HasWay());
    EXPECT_FALSE(gm->IsWayToReachTheGoal(0, 0)) << "a row off the board has no way";
}

// A received wall of an unknown type only redraws the counters.
TEST_F(MatchWallPath, UnknownWallTypeIsIgnored) {
    StartMatch();
    gm->OnAddWallReceive(WallStruct{{4, 4}, "RIVAL", "", static_cast<WallType>(7)});
    EXPECT_EQ(PlacedWalls(), 0u);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(fixWallParent->childCount(), 72u);
}

class MatchWallCount : public MatchFixture {};

// After its 10th wall a side finds its button disabled with "ui_end_wall" at its next turn.
TEST_F(MatchWallCount, TenthWallDisablesTheButton) {
    StartMatch();
    const W walls[] = {{H, 1, 2}, {H, 3, 2}, {H, 5, 2}, {H, 7, 2}, {H, 1, 4},
                       {H, 3, 4}, {H, 5, 4}, {H, 7, 4}, {H, 1, 6}, {H, 3, 6}};
    int rivalColumn = 5;
    for (int i = 0; i < 10; ++i) {
        // Pawn 1's side moves to and fro; pawn 0's side places a wall.
        ASSERT_EQ(gm->turnType(), PlayerType::RIVAL);
        rivalColumn = rivalColumn == 5 ? 4 : 5;
        gm->MovePiece({rivalColumn, 9}, "RIVAL");
        StepSeconds(0.6);
        ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
        EXPECT_TRUE(playerWallLabelOffline->gameObject().parent()->GetComponent<Button>()->isEnabled);
        if (i < 9) {
            gm->OnWallPointAddWall(walls[i].type, {walls[i].x, walls[i].y});
        } else {
            PressWallButton();
            Step();
            DragWall({3, 6}, Arrow::RIGHT);
        }
        ASSERT_EQ(gm->PlayerWallCount(), i + 1);
    }
    EXPECT_EQ(Rules::ToVector(gm->FixWalls().back().Cell), (Vector2Int{4, 6}));
    EXPECT_EQ(playerWallCountOffline->text, Localization::Format("ui_wall_count", 10, 10));
    gm->MovePiece({rivalColumn == 5 ? 4 : 5, 9}, "RIVAL");
    StepSeconds(0.6);
    ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
    Label* label = playerWallLabelOffline;
    EXPECT_EQ(label->key, "ui_end_wall");
    EXPECT_EQ(label->text, Localization::Get("ui_end_wall"));
    EXPECT_FALSE(label->gameObject().parent()->GetComponent<Button>()->isEnabled);
    PressWallButton();
    EXPECT_FALSE(gm->view.selectWallPoint());
    for (WallPoint* p : gm->view.WallPoints()) EXPECT_FALSE(p->gameObject().activeSelf());
    // The other side's button waits for its own turn, and an eleventh wall cannot go in through it.
    Label* other = rivalWallLabelOffline;
    EXPECT_FALSE(other->gameObject().parent()->GetComponent<Button>()->isEnabled);
    EXPECT_EQ(other->key, "ui_add_wall");
    gm->view.ShowWallPoints(other);
    EXPECT_FALSE(gm->view.selectWallPoint());
    gm->OnWallPointAddWall(H, {1, 8});
    EXPECT_EQ(gm->PlayerWallCount(), 10);
    EXPECT_EQ(PlacedWalls(), 10u);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
}

// Each side's button follows its own count, at its own turn.
TEST_F(MatchWallCount, PawnOnesTenthWallDisablesOnlyItsButton) {
    StartMatch();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(gm->turnType(), PlayerType::RIVAL);
        gm->OnWallPointAddWall(H, {1 + 2 * (i % 4), 2 + 2 * (i / 4)});
        ASSERT_EQ(gm->RivalWallCount(), i + 1);
        gm->MovePiece({i % 2 == 0 ? 6 : 5, 1}, "PLAYER");
        StepSeconds(0.6);
    }
    Button* rivalButton = rivalWallLabelOffline->gameObject().parent()->GetComponent<Button>();
    Button* playerButton = playerWallLabelOffline->gameObject().parent()->GetComponent<Button>();
    EXPECT_FALSE(rivalButton->isEnabled);
    EXPECT_EQ(rivalWallLabelOffline->key, "ui_end_wall");
    // Pawn 0's button waits for its side's turn, then takes presses: it has all its walls.
    EXPECT_FALSE(playerButton->isEnabled);
    EXPECT_EQ(playerWallLabelOffline->key, "ui_add_wall");
    gm->MovePiece({4, 9}, "RIVAL");
    EXPECT_TRUE(playerButton->isEnabled);
    EXPECT_FALSE(rivalButton->isEnabled);
}

}  // namespace
