#include "MatchFixture.h"

using namespace MatchTest;

namespace {

class MatchTurns : public MatchFixture {
  protected:
    // An online match seen from this device, pawn 0's side when numerOne.
    void StartOnline(bool numerOne) {
        setup = MatchSetup::OnlineMatch();
        StartMatch();
        gm->SetNumerOne(numerOne);
        pieces[0]->Set(numerOne ? PlayerType::PLAYER : PlayerType::RIVAL, numerOne ? "device-1" : "device-2",
                       "");
        pieces[1]->Set(numerOne ? PlayerType::RIVAL : PlayerType::PLAYER, numerOne ? "device-2" : "device-1",
                       "");
        gm->link.sendEndMatch = [this](const std::string& winner) { claims.push_back(winner); };
        gm->onDesignEvent = [this](const std::string& event) { events.push_back(event); };
        gm->link.sendMove = [this](const MoveStruct& m) { sentMoves.push_back(m); };
        gm->link.sendWall = [this](const WallStruct& w) { sentWalls.push_back(w); };
    }
    // The counter as the server's ticks have left it.
    void Tick(int turnNumber) { gm->Model().SetTickNumber(turnNumber); }

    std::vector<std::string> claims;
    std::vector<std::string> events;
    std::vector<MoveStruct> sentMoves;
    std::vector<WallStruct> sentWalls;
};

TEST_F(MatchTurns, TurnOwnerFollowsTheCounter) {
    struct Case {
        bool numerOne;
        int turnNumber;
        PlayerType owner;
    };
    const Case cases[] = {{true, 0, PlayerType::PLAYER},  {true, 1, PlayerType::RIVAL},
                          {true, 6, PlayerType::PLAYER},  {false, 0, PlayerType::RIVAL},
                          {false, 1, PlayerType::PLAYER}, {false, 7, PlayerType::PLAYER},
                          {false, 10, PlayerType::RIVAL}};
    StartOnline(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "numerOne " << c.numerOne << ", turn " << c.turnNumber);
        gm->SetNumerOne(c.numerOne);
        Tick(c.turnNumber);
        gm->ChangeTurn();
        EXPECT_EQ(gm->turnType(), c.owner);
        EXPECT_EQ(gm->turnType(), c.owner);
        EXPECT_EQ(ui_->turnType(), c.owner);
        EXPECT_EQ(turnNumber->text, std::to_string(c.turnNumber));
        EXPECT_EQ(playerAnimator->GetBool("turn"), c.owner == PlayerType::PLAYER);
        EXPECT_EQ(rivalAnimator->GetBool("turn"), c.owner == PlayerType::RIVAL);
        // Pawn 0's marker shows on even turns, whichever side this device plays.
        EXPECT_EQ(HighLightOf(pieces[0])->activeSelf(), c.turnNumber % 2 == 0);
        EXPECT_EQ(HighLightOf(pieces[1])->activeSelf(), c.turnNumber % 2 == 1);
    }
}

TEST_F(MatchTurns, OfflineStartsWithPawnOne) {
    StartMatch();
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_TRUE(offlineUIGo->activeSelf());
    EXPECT_FALSE(onlineUIGo->activeSelf());
    EXPECT_TRUE(Arena("match_2_1")->activeSelf());
    // One device, two people: each plate names its side by its pawn's colour, not the account twice.
    EXPECT_EQ(playerName->key, "ui_offline_player_one");
    EXPECT_EQ(rivalName->key, "ui_offline_player_two");
    EXPECT_NE(playerName->text, rivalName->text);
    TapCell(5, 9);
    TapCell(5, 8);
    EXPECT_EQ(gm->TurnNumber(), 2);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
}

// Only rival time-outs in a row count, and only a live online match claims the win at the third.
TEST_F(MatchTurns, TimeoutsInARow) {
    struct Case {
        const char* name;
        std::string events;  // t: a time-out of the running turn, m: a rival move, p: this side's move
        size_t claims;
        int missed;
    };
    // The match starts on this side's turn (turn 0): time-outs alternate the turn owner.
    const Case cases[] = {
        {"ThreeRivalTimeoutsWin",
         "pt"
         "pt"
         "pt",
         1, 3},
        {"TwoThenAMoveThenTwo",
         "pt"
         "pt"
         "pm"
         "pt"
         "pt",
         0, 2},
        // Own time-outs neither count nor break the rival's row.
        {"OwnTimeoutsDoNotCount",
         "t"
         "t"
         "t"
         "t"
         "t",
         0, 2},
        {"OwnTimeoutBetweenStillInARow",
         "pt"
         "t"
         "t"
         "pt",
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManager::Shutdown();
        Input::Reset();
        pieces.clear();
        claims.clear();
        events.clear();
        GameConstant::MatchName = "match_1_1";
        Build();
        StartOnline(true);
        Tick(0);
        gm->ChangeTurn();
        // Each side steps sideways and back along its start row.
        int myMoves = 0, rivalMoves = 0;
        for (char e : c.events) {
            if (e == 'm' || e == 'p') {
                ASSERT_EQ(gm->turnType(), e == 'm' ? PlayerType::RIVAL : PlayerType::PLAYER) << c.name;
                const int x = (e == 'm' ? rivalMoves++ : myMoves++) % 2 == 0 ? 4 : 5;
                ASSERT_TRUE(
                    gm->OnMoveReceive(MoveStruct{{x, e == 'm' ? 9 : 1}, e == 'm' ? "device-2" : "device-1"}));
            } else {
                gm->OnTimeout();
            }
        }
        EXPECT_EQ(claims.size(), c.claims);
        if (!claims.empty()) {
            EXPECT_EQ(claims.front(), "device-1");
            EXPECT_EQ(events, std::vector<std::string>{"match:online:match_1_1:timeout win"});
        }
        EXPECT_EQ(gm->rivalMissTurn(), c.missed);
    }
}

// The notice of a lost turn says whose it was, and at the second in a row that a third loses.
TEST_F(MatchTurns, TimeOutNoticeNamesTheSideAndWarnsBeforeTheThird) {
    StartOnline(true);
    Label* notice = timeUpGo->GetComponent<Label>();
    // From this side's turn: t is a time-out of the side on turn, p this side's move, m the rival's.
    const struct {
        char event;
        const char* key;  // the notice after a time-out
    } steps[] = {{'t', "ui_time_out"},
                 {'t', "ui_time_out_rival"},
                 {'t', "ui_time_out_last"},
                 {'t', "ui_time_out_rival_last"},
                 {'p', nullptr},
                 {'m', nullptr},
                 {'t', "ui_time_out"},
                 {'t', "ui_time_out_rival"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key ? s.key : "a move");
        if (s.event == 't') {
            gm->OnTimeout();
            EXPECT_TRUE(timeUpGo->activeSelf());
            EXPECT_EQ(notice->key, s.key);
        } else {
            const bool mine = s.event == 'p';
            ASSERT_TRUE(gm->OnMoveReceive(MoveStruct{{4, mine ? 1 : 9}, mine ? "device-1" : "device-2"}));
        }
    }
}

TEST_F(MatchTurns, TimeoutsClaimNothingOfflineOrInAReplay) {
    StartMatch();
    std::vector<std::string> ended;
    gm->onEndMatch = [&](const EndMatchStruct& r) { ended.push_back(r.deviceId); };
    for (int i = 0; i < 4; ++i) {
        gm->OnTimeout();
        gm->OnTimeout();
    }
    EXPECT_TRUE(ended.empty());

    gm->Load(MatchSetup::ReplayOf({}));
    gm->link.sendEndMatch = [&](const std::string& w) { ended.push_back(w); };
    for (int i = 0; i < 6; ++i) {
        gm->OnTimeout();
    }
    EXPECT_TRUE(ended.empty());
    gm->EndMatch("device-1");
    EXPECT_TRUE(ended.empty()) << "a replay sends a result";
    EXPECT_FALSE(end->gameObject().activeSelf());
}

// Offline an empty clock changes nothing; online it covers the board until the next turn change.
TEST_F(MatchTurns, ClockRunOut) {
    StartMatch();
    StepSeconds(10);
    EXPECT_NEAR(ui_->rivalTimer(), 17, 0.1);
    EXPECT_NEAR(rivalProgressBar->value, 17.0 / 27, 0.01);
    EXPECT_FLOAT_EQ(playerProgressBar->value, 1);
    StepSeconds(20);
    EXPECT_FLOAT_EQ(rivalProgressBar->value, 0);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_FALSE(lockGo->activeSelf());
    TapCell(5, 9);
    EXPECT_FALSE(gm->view.AvailableTiles().empty()) << "the offline turn ended with its clock";
}

TEST_F(MatchTurns, OnlineClockRunOutCoversTheBoard) {
    StartOnline(true);
    Tick(0);
    gm->ChangeTurn();
    TapCell(5, 1);
    ASSERT_FALSE(gm->view.AvailableTiles().empty());
    StepSeconds(26.9);
    EXPECT_FALSE(lockGo->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(lockGo->activeSelf());
    EXPECT_TRUE(gm->view.AvailableTiles().empty());
    gm->view.ShowWallPoints(onlineAddWallLabel);
    Step();
    EXPECT_FALSE(gm->view.selectWallPoint()) << "wall points stay up under the overlay";

    // The server's time-out passes the turn: overlay gone, both clocks full.
    gm->OnTimeout();
    EXPECT_FALSE(lockGo->activeSelf());
    EXPECT_FLOAT_EQ(ui_->playerTimer(), 27);
    EXPECT_FLOAT_EQ(ui_->rivalTimer(), 27);
    EXPECT_FLOAT_EQ(playerProgressBar->value, 1);
    // The rival's clock running out covers the board too.
    StepSeconds(27.1);
    EXPECT_TRUE(lockGo->activeSelf());
}

// The input lock set by sending clears at the end of a 2-second wait started by a turn change.
TEST_F(MatchTurns, LockClearsTwoSecondsAfterATurnChange) {
    StartOnline(true);
    Tick(0);
    gm->ChangeTurn();
    StepSeconds(3);
    TapCell(5, 1);
    TapCell(5, 2);
    ASSERT_EQ(sentMoves.size(), 1u);
    EXPECT_EQ(sentMoves[0].deviceId, "device-1");
    EXPECT_EQ(sentMoves[0].cell, (Models::Cell{5, 2}));
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 1})) << "a sent move is applied only when relayed";
    EXPECT_TRUE(gm->lockGame());
    StepSeconds(5);
    EXPECT_TRUE(gm->lockGame()) << "no turn change, yet the lock cleared";

    gm->OnMoveReceive(sentMoves[0]);
    StepSeconds(1.9);
    EXPECT_TRUE(gm->lockGame());
    StepSeconds(0.2);
    EXPECT_FALSE(gm->lockGame());
}

// Online a wall is tried against the path search and sent, never applied before the server relays it.
TEST_F(MatchTurns, OnlineWallIsTriedThenSent) {
    StartOnline(true);
    Tick(0);
    gm->ChangeTurn();
    StepSeconds(3);
    Place({5, 1}, {5, 9}, {{H, 4, 8}, {H, 6, 8}, {V, 3, 8}});
    gm->view.ShowWallPoints(onlineAddWallLabel);
    EXPECT_EQ(onlineAddWallLabel->key, "ui_cancel_wall");
    Step();
    DragWall({7, 7}, Arrow::UP);  // would close pawn 1 in: not sent
    EXPECT_TRUE(sentWalls.empty());
    EXPECT_FALSE(gm->lockGame());
    EXPECT_EQ(onlineAddWallLabel->key, "ui_add_wall");
    gm->view.ShowWallPoints(onlineAddWallLabel);
    Step();
    DragWall({2, 2}, Arrow::RIGHT);
    ASSERT_EQ(sentWalls.size(), 1u);
    EXPECT_EQ(sentWalls[0].deviceId, "device-1");
    EXPECT_EQ(sentWalls[0].cell, (Models::Cell{3, 2}));
    EXPECT_EQ(sentWalls[0].wallType, H);
    EXPECT_TRUE(gm->lockGame());
    EXPECT_EQ(PlacedWalls(), 3u) << "the trial wall stayed on the list";
    EXPECT_EQ(fixWallParent->childCount(), 72u);

    // Relayed: counted for this side.
    gm->OnAddWallReceive(sentWalls[0]);
    EXPECT_EQ(PlacedWalls(), 4u);
    EXPECT_EQ(gm->PlayerWallCount(), 1);
    EXPECT_EQ(playerWallLabel->text, Localization::Format("ui_wall_count", 1, 10));
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_EQ(gm->TurnNumber(), 1) << "the board counted an online turn";
}

// Online the add-wall button takes presses on this side's turn only; after this side's 10th relayed wall
// it is disabled with "ui_end_wall", and stays so when the wall points are put away again.
TEST_F(MatchTurns, OnlineTenthWallDisablesTheAddWallButton) {
    StartOnline(true);
    Tick(0);
    gm->ChangeTurn();
    gm->view.ShowWallPoints(onlineAddWallLabel);  // the button becomes known with its first press
    Button* button = onlineAddWallLabel->gameObject().parent()->GetComponent<Button>();
    for (int i = 0; i < 10; ++i) {
        gm->OnAddWallReceive(WallStruct{{1 + 2 * (i % 4), 2 + 2 * (i / 4)}, "device-1", "", H});
        ASSERT_EQ(gm->PlayerWallCount(), i + 1);
        EXPECT_FALSE(button->isEnabled) << "the rival's turn";
        gm->OnMoveReceive(MoveStruct{{i % 2 == 0 ? 4 : 5, 9}, "device-2"});
        EXPECT_EQ(button->isEnabled, i < 9) << "this side's turn";
    }
    EXPECT_FALSE(button->isEnabled);
    EXPECT_EQ(onlineAddWallLabel->key, "ui_end_wall");
    TapCell(5, 1);  // a pawn tap puts the wall points away
    EXPECT_EQ(onlineAddWallLabel->key, "ui_end_wall");
    EXPECT_EQ(playerWallLabel->text, Localization::Format("ui_wall_count", 10, 10));
}

struct GoalCase {
    const char* name;
    int pawn;
    bool playerWon;
};
void PrintTo(const GoalCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchEnd : public MatchFixture, public ::testing::WithParamInterface<GoalCase> {};

// A pawn whose glide ends on its goal row opens the end panel with its side as the winner.
TEST_P(MatchEnd, GoalRowOpensTheEndPanel) {
    const GoalCase& c = GetParam();
    StartMatch();
    if (c.pawn == 0) {
        Place({5, 8}, {1, 5});
        gm->Model().SetTickNumber(2);
        gm->ChangeTurn();
        TapCell(5, 8);
        TapCell(5, 9);
    } else {
        Place({1, 5}, {5, 2});
        TapCell(5, 2);
        TapCell(5, 1);
    }
    StepSeconds(0.4);
    EXPECT_FALSE(end->gameObject().activeSelf()) << "the match ended before the glide did";
    StepSeconds(0.2);
    ASSERT_TRUE(end->gameObject().activeSelf());
    EXPECT_EQ(EndPart("OfflineWinGo")->activeSelf(), c.playerWon);
    EXPECT_EQ(EndPart("OfflineLoseGo")->activeSelf(), !c.playerWon);
    EXPECT_FALSE(EndPart("OnlineInfo")->activeSelf());
    EXPECT_FALSE(musicGo->activeSelf());

    // Its OK button takes taps only after one second (the panel opened half a second after the tap), then
    // returns to the menu.
    auto* collider = endOk->GetComponent<BoxCollider>();
    EXPECT_FALSE(collider->enabled());
    StepSeconds(0.7);
    EXPECT_FALSE(collider->enabled());
    Tap(endOk->WorldPosition().xy());
    Step();
    EXPECT_EQ(mainLoads, 0);
    StepSeconds(0.3);
    EXPECT_TRUE(collider->enabled());
    Tap(endOk->WorldPosition().xy());
    Step();
    EXPECT_EQ(mainLoads, 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, MatchEnd,
                         ::testing::Values(GoalCase{"PawnZero", 0, true}, GoalCase{"PawnOne", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class MatchGiveUp : public MatchFixture, public ::testing::WithParamInterface<bool> {};

// The give-up button of each layout asks what the back key asks.
TEST_P(MatchGiveUp, TheButtonAsksToSurrender) {
    const bool online = GetParam();
    setup = online ? MatchSetup::OnlineMatch() : MatchSetup::OfflineMatch();
    StartMatch();
    Tap(At(online ? *surrenderGo : *offlineUIGo->Find("SurrenderButtonOffline")));
    ASSERT_TRUE(dialog->IsYesNo());
    EXPECT_EQ(dialog->descriptionLabel->text, Localization::Get("ui_dialog_draw"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MatchGiveUp, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Online" : "Offline"; });

class MatchEndPanel : public MatchFixture {
  protected:
    static EndMatchStruct Result(const std::string& winner) {
        EndMatchStruct r;
        r.deviceId = winner;
        return r;
    }
};

TEST_F(MatchEndPanel, OnlineShowsTheArenaRewards) {
    StartMatch();
    gm->Load(MatchSetup::OnlineMatch());
    GameConstant::MatchName = "match_1_1";
    GameConstant::Matches = {{"match_2_1", 0, 1, 1, 1, 1}, {"match_1_1", 50, 80, 5, 30, 10}};
    ui_->OnEndMatchReceive(Result("device-1"));
    EXPECT_TRUE(EndPart("OnlineInfo")->activeSelf());
    EXPECT_TRUE(EndPart("WinGo")->activeSelf());
    EXPECT_FALSE(EndPart("LoseGo")->activeSelf());
    EXPECT_EQ(EndLabel("OnlineInfo/XpLabel")->text, Localization::Format("ui_add", 30));
    EXPECT_EQ(EndLabel("OnlineInfo/CoinLebel")->text, Localization::Format("ui_add", 80));
    ui_->OnEndMatchReceive(Result("device-2"));
    EXPECT_FALSE(EndPart("WinGo")->activeSelf());
    EXPECT_TRUE(EndPart("LoseGo")->activeSelf());
    EXPECT_EQ(EndLabel("OnlineInfo/XpLabel")->text, Localization::Format("ui_add", 10));
    EXPECT_EQ(EndLabel("OnlineInfo/CoinLebel")->text, Localization::Format("ui_add", 5));
    // No record for the arena: the labels stay.
    GameConstant::MatchName = "unknown";
    ui_->OnEndMatchReceive(Result("device-1"));
    EXPECT_EQ(EndLabel("OnlineInfo/XpLabel")->text, Localization::Format("ui_add", 10));
}

class MatchScenes : public MatchFixture {};

// The back key during a match asks to surrender; yes returns to the menu, no closes the box.
TEST_F(MatchScenes, BackKeyInAMatchAsksToSurrender) {
    StartMatch();
    Input::Back();
    ASSERT_TRUE(dialog->IsYesNo());
    EXPECT_EQ(dialog->descriptionLabel->text, Localization::Get("ui_dialog_draw"));
    Tap(dialog->noButton->gameObject().WorldPosition().xy());
    EXPECT_FALSE(dialog->IsOpen());
    Step();
    EXPECT_EQ(mainLoads, 0);

    Input::Back();
    ASSERT_TRUE(dialog->IsYesNo());
    Tap(dialog->yesButton->gameObject().WorldPosition().xy());
    EXPECT_FALSE(dialog->IsOpen());
    Step();
    EXPECT_EQ(mainLoads, 1);
    EXPECT_EQ(SceneManager::ActiveScene(), "Main");
    // The dialog box survived the load.
    EXPECT_EQ(DialogBox::Instance(), dialog);
}

// The box outlives the match part: an answer given after the match is gone does nothing.
TEST_F(MatchScenes, SurrenderAnswerAfterTheMatchIsGone) {
    StartMatch();
    gm->Surrender();
    scenes->LoadMain();
    Step();
    ASSERT_EQ(GameManager::Instance(), nullptr);
    ASSERT_TRUE(dialog->IsYesNo());
    dialog->yesButton->OnClick();
    Step();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(MatchScenes, OfflineModeSurrenderGoesToTheFirstScene) {
    GameConstant::OfflineMode = true;
    StartMatch();
    gm->Surrender();
    dialog->yesButton->OnClick();
    Step();
    EXPECT_EQ(preloadLoads, 1);
    EXPECT_EQ(mainLoads, 0);
}

TEST_F(MatchScenes, OnlineSurrenderGoesThroughTheChannel) {
    setup = MatchSetup::OnlineMatch();
    StartMatch();
    int surrendered = 0;
    gm->link.surrenderOnline = [&] { surrendered++; };
    gm->Surrender();
    dialog->yesButton->OnClick();
    Step();
    EXPECT_EQ(surrendered, 1);
    EXPECT_EQ(mainLoads, 0);
}

TEST_F(MatchScenes, BackKeyInTheMenuAsksToQuit) {
    Step();
    Input::Back();
    ASSERT_TRUE(dialog->IsYesNo());
    EXPECT_EQ(dialog->descriptionLabel->text, Localization::Get("dialog_exit_game"));
    dialog->noButton->OnClick();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(Application::quitRequested);
    Input::Back();
    dialog->yesButton->OnClick();
    EXPECT_TRUE(Application::quitRequested);
}

TEST_F(MatchScenes, LoadMatchAndRefresh) {
    EXPECT_TRUE(menuGo->activeSelf());
    scenes->LoadMatch(MatchSetup::OfflineMatch());
    EXPECT_FALSE(menuGo->activeSelf());
    EXPECT_TRUE(matchGo->activeSelf());
    EXPECT_TRUE(matchUIGo->activeSelf());
    // A panel's own back action replaces the default one.
    int panelBacks = 0;
    scenes->backAction = [&] { panelBacks++; };
    Input::Back();
    EXPECT_EQ(panelBacks, 1);
    EXPECT_FALSE(dialog->IsOpen());
}

// Refresh switches the menu part off and on, so every text in it is drawn again.
TEST_F(MatchScenes, RefreshRedrawsTheMenu) {
    struct Counter : Behaviour {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void OnEnable() override { ++*n; }
    };
    int enables = 0;
    menuGo->AddComponent<Counter>(&enables);
    enables = 0;
    scenes->Refresh();
    EXPECT_TRUE(menuGo->activeSelf());
    EXPECT_EQ(enables, 1);
}

}  // namespace

namespace {

class MatchEndOk : public MatchFixture {};

// Every showing of the end panel blocks its button for a second, not only the first.
TEST_F(MatchEndOk, ColliderComesOnOneSecondAfterEachShowing) {
    StartMatch();
    auto* collider = endOk->GetComponent<BoxCollider>();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        end->gameObject().SetActive(true);
        EXPECT_FALSE(collider->enabled());
        StepSeconds(0.95);
        EXPECT_FALSE(collider->enabled());
        StepSeconds(0.1);
        EXPECT_TRUE(collider->enabled());
        end->gameObject().SetActive(false);
    }
}

}  // namespace
