// Boards rebuilt from a match log: the rejoin after a reconnection (in one go) and the replay of a past
// match (one tick per step, at three speeds), each compared with a straight play of the same ticks.
#include <sstream>

#include "OnlineFixture.h"
#include "rules/SpeedupReplay.h"

namespace OnlineTest {
namespace {

using Models::TickType;

Json TickJson(int number, TickType type, const Json& data) {
    return Json{{"tickNumber", number}, {"tickType", static_cast<int>(type)}, {"data", data}};
}

// Two walls beside pawn 0's start, a time-out, both pawns' steps, and then the wall that closes pawn 0's
// start cell from above: legal only once pawn 0 has left it.
Json MatchTicks() {
    return Json::array({
        TickJson(1, TickType::ADD_WALL, WallBody(4, 0, kMe, WallType::VERTICAL)),
        TickJson(2, TickType::ADD_WALL, WallBody(5, 0, kRival, WallType::VERTICAL)),
        TickJson(3, TickType::TIME_OUT, Json::object()),
        TickJson(4, TickType::MOVE, MoveBody(5, 8, kRival)),
        TickJson(5, TickType::MOVE, MoveBody(5, 2, kMe)),
        TickJson(6, TickType::ADD_WALL, WallBody(4, 1, kRival, WallType::HORIZONTAL)),
    });
}

// The board after a straight play of those ticks, and where its pawns are drawn.
constexpr const char* kFinalBoard =
    "device-1@5,2 device-2@5,8 w1(4,0)Wall-Stone w1(5,0)Wall-Stone w0(4,1)Wall-Stone walls 1/2 turn 6 PLAYER";
constexpr const char* kFinalDrawn = "5,2 5,8 ";

class OnlineLog : public OnlineFixture {
  protected:
    // What the rules see: pawns, placed walls in order, wall counts, the counter and whose turn it is.
    std::string Board() const {
        std::ostringstream out;
        for (Piece* p : pieces) out << p->DeviceId() << "@" << p->Cell().x << "," << p->Cell().y << " ";
        for (size_t i = 72; i < gm->FixWalls().size(); ++i) {
            const auto& w = gm->FixWalls()[i];
            out << "w" << static_cast<int>(w.WallType) << "(" << w.Cell.x << "," << w.Cell.y << ")"
                << w.wallName << " ";
        }
        out << "walls " << gm->PlayerWallCount() << "/" << gm->RivalWallCount() << " turn "
            << GameManager::TurnNumber << (gm->turnType() == PlayerType::PLAYER ? " PLAYER" : " RIVAL");
        return out.str();
    }
    // Where the pawns are drawn, once their glides are over.
    std::string Drawn() const {
        std::ostringstream out;
        for (Piece* p : pieces) {
            Vector2Int at = grid->WorldToGrid(p->gameObject().WorldPosition());
            out << at.x << "," << at.y << " ";
        }
        return out.str();
    }

    // The same ticks relayed live, each glide over before the next tick.
    std::string StraightPlay() {
        StartOnline(true);
        for (const Json& tick : MatchTicks()) {
            Relay(tick.at("tickNumber"), static_cast<TickType>(tick.at("tickType").get<int>()),
                  tick.at("data"));
            Seconds(1);
        }
        return Board();
    }

    Models::Log ReplayLog(const Json& ticks, bool meFirst = true) const {
        Models::Log log;
        log.ID = 9;
        log.playerOneDeviceId = meFirst ? kMe : kRival;
        log.playerTwoDeviceId = meFirst ? kRival : kMe;
        log.playerOneName = meFirst ? "Sara" : "Nima";
        log.playerTwoName = meFirst ? "Nima" : "Sara";
        log.playerOnePieceId = meFirst ? 1 : 2;
        log.playerTwoPieceId = meFirst ? 2 : 1;
        log.data = ticks.dump();
        return log;
    }
};

TEST_F(OnlineLog, RejoinRebuildsTheBoardOfAStraightPlayInOneGo) {
    const std::string straight = StraightPlay();
    const std::string drawn = Drawn();
    ASSERT_EQ(straight, kFinalBoard);
    ASSERT_EQ(drawn, kFinalDrawn);

    // The connection came back; the server sends the whole log. A tick that does not read is skipped.
    Json ticks = MatchTicks();
    ticks.insert(ticks.begin() + 2, TickJson(7, TickType::MOVE, Json{{"cell", "nowhere"}}));
    Emit("reJoin", Json::array({ticks}));
    EXPECT_EQ(Board(), straight) << "applied within the frame it arrived in";
    EXPECT_TRUE(
        std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("logs ", 0) == 0; }));
    Seconds(1);
    EXPECT_EQ(Board(), straight);
    EXPECT_EQ(Drawn(), drawn);

    // Play goes on with the server's next event.
    Relay(7, TickType::MOVE, MoveBody(5, 3, kMe));
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 3}));
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
}

TEST_F(OnlineLog, RejoinDuringAGlideDropsTheGlide) {
    StartOnline(true);
    Relay(1, TickType::MOVE, MoveBody(5, 2, kMe));
    // The server's log does not have that move (it was lost with the connection).
    Emit("reJoin", Json::array({Json::array()}));
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 1}));
    EXPECT_EQ(Drawn(), "5,1 5,9 ");
    EXPECT_EQ(GameManager::TurnNumber, 0);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
}

// The rival's time-outs in the log are passed over: counted, they would add up to missed turns and, at
// three, to a claimed win; the board itself would not show either.
TEST_F(OnlineLog, RejoinPassesOverTimeOuts) {
    StartOnline(true);
    Json ticks = Json::array({TickJson(1, TickType::MOVE, MoveBody(5, 2, kMe))});
    for (int n = 2; n <= 7; ++n) ticks.push_back(TickJson(n, TickType::TIME_OUT, Json::object()));
    Emit("reJoin", Json::array({ticks}));
    EXPECT_EQ(gm->rivalMissTurn(), 0);
    EXPECT_EQ(GameManager::TurnNumber, 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 2}));
    EXPECT_FALSE(end->gameObject().activeSelf());
}

class OnlineReplay : public OnlineLog, public ::testing::WithParamInterface<int> {};

TEST_P(OnlineReplay, AppliesOneTickPerStepToTheEndAndShowsTheEndOfReplay) {
    const int speedUps = GetParam();
    const float delays[] = {0.75f, 0.75f * 0.6f, 0.27f};
    scenes->ShowReplay(ReplayLog(MatchTicks()));
    EXPECT_TRUE(GameManager::ONLINE);
    EXPECT_FALSE(menuGo->activeSelf());
    EXPECT_EQ(events, Strings{"match:replay"});
    Frame();
    ASSERT_TRUE(gm->IsReplay());
    EXPECT_TRUE(ui_->_replayGo->activeSelf());
    EXPECT_FALSE(ui_->_addWallGo->activeSelf());
    EXPECT_FALSE(ui_->_chatButtonGo->activeSelf());
    EXPECT_EQ(ui_->_playerName->text, "Sara");
    for (int i = 0; i < speedUps; ++i) gm->SpeedUp();
    const double step = delays[speedUps];
    EXPECT_FLOAT_EQ(gm->replaySpeed(), delays[speedUps]);

    // The first step waits the starting delay; every later one the delay chosen since.
    double elapsed = 0;
    auto runTo = [&](double t) {
        for (; elapsed < t; elapsed += kDt) Frame();
    };
    for (int k = 1; k <= 6; ++k) {
        runTo(0.75 + (k - 1) * step + step / 2);
        EXPECT_EQ(GameManager::TurnNumber, k) << "step " << k;
        EXPECT_FALSE(ui_->_endReplay->activeSelf());
    }
    runTo(0.75 + 6 * step + 0.1);
    EXPECT_TRUE(ui_->_endReplay->activeSelf());
    EXPECT_EQ(Board(), kFinalBoard);
    Seconds(1);
    EXPECT_EQ(Drawn(), kFinalDrawn);
    EXPECT_TRUE(Sent().empty()) << "a replay sends nothing";
    EXPECT_FALSE(end->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Speeds, OnlineReplay, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::to_string(info.param + 1) + "x"; });

TEST_F(OnlineLog, ReplayTimeOutsPassTheTurnAndNeverClaimAWin) {
    Json ticks = Json::array();
    for (int n = 1; n <= 7; ++n) ticks.push_back(TickJson(n, TickType::TIME_OUT, Json::object()));
    scenes->ShowReplay(ReplayLog(ticks));
    Frame();
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    Seconds(0.75 + 0.375);
    EXPECT_EQ(GameManager::TurnNumber, 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    Seconds(7 * 0.75);
    EXPECT_EQ(GameManager::TurnNumber, 7);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_GE(gm->rivalMissTurn(), 3);
    EXPECT_TRUE(ui_->_endReplay->activeSelf());
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(end->gameObject().activeSelf());
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) {
        return e.find("timeout win") != std::string::npos;
    }));
}

TEST_F(OnlineLog, AReplayOfTheSecondPlayersMatchIsShownTurned) {
    scenes->ShowReplay(ReplayLog(MatchTicks(), false));
    Frame();
    EXPECT_FALSE(gm->numerOne());
    EXPECT_EQ(gm->_gameGo->transform.localRotation, 180);
    EXPECT_EQ(pieces[0]->DeviceId(), kRival);
    EXPECT_EQ(pieces[0]->_picSprite->spriteName, "Mohre-Green");
    EXPECT_EQ(pieces[1]->DeviceId(), kMe);
    EXPECT_FALSE(gm->_robotManager->activeSelf());
}

class OnlineReplayWithoutTicks : public OnlineLog, public ::testing::WithParamInterface<Json> {};

TEST_P(OnlineReplayWithoutTicks, EndsAtOnce) {
    Models::Log log = ReplayLog(Json::array());
    log.data = GetParam();
    scenes->ShowReplay(log);
    Frame();
    EXPECT_FALSE(ui_->_endReplay->activeSelf()) << "after one more frame";
    Frame();
    EXPECT_TRUE(ui_->_endReplay->activeSelf());
    EXPECT_EQ(GameManager::TurnNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Data, OnlineReplayWithoutTicks,
                         ::testing::Values(Json("not a list"), Json(), Json::array({1, 2}),
                                           Json("{\"a\":1}")));

TEST_F(OnlineLog, SpeedButtonCyclesItsLabelWithTheThreeDelays) {
    scenes->ShowReplay(ReplayLog(MatchTicks()));
    Frame(2);
    SceneObject* button = ui_->_replayGo->Find("SpeedUp");
    ASSERT_NE(button, nullptr);
    auto* label = button->GetComponent<SpeedupReplay>();
    ASSERT_NE(label, nullptr);
    struct Step {
        int speed;
        float delay;
    };
    const Step steps[] = {{1, 0.75f}, {2, 0.45f}, {3, 0.27f}, {1, 0.75f}, {2, 0.45f}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) Tap(button->WorldPosition().xy());
        EXPECT_EQ(label->_label->text, Localization::Format("ui_replay_speed", steps[i].speed));
        EXPECT_FLOAT_EQ(gm->replaySpeed(), steps[i].delay);
    }
}

}  // namespace
}  // namespace OnlineTest
