// Boards rebuilt from a match log: the rejoin after a reconnection (in one go) and the replay of a past
// match (one tick per step, at three speeds), each compared with a straight play of the same ticks.
#include <sstream>

#include "OnlineFixture.h"
#include "match/SpeedupReplay.h"
#include "rules/BoardTypes.h"

namespace OnlineTest {
namespace {

using Models::TickType;

Json TickJson(int number, TickType type, const Json& data) {
    return Json{{"tickNumber", number}, {"tickType", static_cast<int>(type)}, {"data", data}};
}

// A wall over pawn 0's start cell and one to its right, a time-out, both pawns' steps (pawn 0 to the
// left), and then the wall that closes the pocket pawn 0 started in: legal only once pawn 0 has left it.
Json MatchTicks() {
    return Json::array({
        TickJson(1, TickType::ADD_WALL, WallBody(5, 1, kMe, WallType::HORIZONTAL)),
        TickJson(2, TickType::ADD_WALL, WallBody(6, 1, kRival, WallType::VERTICAL)),
        TickJson(3, TickType::TIME_OUT, Json::object()),
        TickJson(4, TickType::MOVE, MoveBody(5, 8, kRival)),
        TickJson(5, TickType::MOVE, MoveBody(4, 1, kMe)),
        TickJson(6, TickType::ADD_WALL, WallBody(4, 1, kRival, WallType::VERTICAL)),
    });
}

// The board after a straight play of those ticks, and where its pawns are drawn.
constexpr const char* kFinalBoard =
    "device-1@4,1 device-2@5,8 w0(5,1)Wall-Stone w1(6,1)Wall-Stone w1(4,1)Wall-Stone walls 1/2 turn 6 PLAYER";
constexpr const char* kFinalDrawn = "4,1 5,8 ";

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
            << gm->TurnNumber() << (gm->turnType() == PlayerType::PLAYER ? " PLAYER" : " RIVAL");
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
    Relay(7, TickType::MOVE, MoveBody(4, 2, kMe));
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{4, 2}));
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
    EXPECT_EQ(gm->TurnNumber(), 0);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
}

class OnlineRejoinAcrossTimeOuts : public OnlineLog, public ::testing::WithParamInterface<bool> {
  protected:
    // Everything this device knows of the match: the board, whose turn it is, the rival's time-outs in
    // a row and the wins it claimed since the last look.
    std::string MatchState() {
        int claims = 0;
        for (const SentEvent& e : Sent()) claims += e.name == "endMatch";
        return Board() + " drawn " + Drawn() + "missed " + std::to_string(gm->rivalMissTurn()) + " claims " +
               std::to_string(claims);
    }
};

// Pawn 0's side steps, then the two sides' turns run out in turn, pawn 1's three times in a row: the
// device on pawn 0 claims the win at the third, the one on pawn 1 has seen two of its rival's. A rejoin
// from that log leaves each device exactly as the straight play did, claim included.
TEST_P(OnlineRejoinAcrossTimeOuts, RebuildsTheWholeStateOfAStraightPlay) {
    const bool meFirst = GetParam();
    Json ticks = Json::array({TickJson(1, TickType::MOVE, MoveBody(5, 2, meFirst ? kMe : kRival))});
    for (int n = 2; n <= 6; ++n) ticks.push_back(TickJson(n, TickType::TIME_OUT, Json::object()));
    StartOnline(meFirst);
    for (const Json& tick : ticks) {
        Relay(tick.at("tickNumber"), static_cast<TickType>(tick.at("tickType").get<int>()), tick.at("data"));
        Seconds(1);
    }
    const std::string straight = MatchState();
    EXPECT_EQ(straight,
              meFirst ? "device-1@5,2 device-2@5,9 walls 0/0 turn 6 PLAYER drawn 5,2 5,9 missed 3 claims 1"
                      : "device-2@5,2 device-1@5,9 walls 0/0 turn 6 RIVAL drawn 5,2 5,9 missed 2 claims 0");

    Emit("reJoin", Json::array({ticks}));
    Seconds(1);
    EXPECT_EQ(MatchState(), straight);
    EXPECT_FALSE(end->gameObject().activeSelf()) << "the end panel waits for the server's answer";
}

INSTANTIATE_TEST_SUITE_P(Seats, OnlineRejoinAcrossTimeOuts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PawnZero" : "PawnOne"; });

// A relayed tick of the rival's that the rules refuse, after the ticks that set up its position. The
// follow-up is a legal step of this side, whose turn the server's numbering gives next.
struct RefusedCase {
    const char* name;
    std::vector<Json> setUp;
    Json refused;
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

Json WallTick(int x, int y, const std::string& deviceId, WallType type) {
    return TickJson(0, TickType::ADD_WALL, WallBody(x, y, deviceId, type));
}
Json MoveTick(int x, int y, const std::string& deviceId) {
    return TickJson(0, TickType::MOVE, MoveBody(x, y, deviceId));
}

// Ten walls of the rival's in rows 2, 4 and 6, leaving column 9 open.
std::vector<Json> TenRivalWalls() {
    std::vector<Json> walls;
    for (int i = 0; i < 10; ++i)
        walls.push_back(WallTick(1 + 2 * (i % 4), 2 + 2 * (i / 4), kRival, WallType::HORIZONTAL));
    return walls;
}

class OnlineRefusedTick : public OnlineLog, public ::testing::WithParamInterface<RefusedCase> {
  protected:
    // The set-up, the refused tick and a step of pawn 0, numbered in order from 1, each on its side's
    // turn: where a side would play twice in a row, the other side steps to and fro in between (pawn 0
    // along column 5, pawn 1 along row 9). `followUp` is where that last step takes pawn 0.
    Json Ticks() {
        Json ticks = Json::array();
        bool pawnZeroUp = false, pawnOneLeft = false;
        auto play = [&](const Json& tick) {
            const bool mine = tick.at("data").value("deviceId", "") == kMe;
            if (mine != (ticks.size() % 2 == 0)) {
                if (mine) {
                    pawnOneLeft = !pawnOneLeft;
                    ticks.push_back(MoveTick(pawnOneLeft ? 4 : 5, 9, kRival));
                } else {
                    pawnZeroUp = !pawnZeroUp;
                    ticks.push_back(MoveTick(5, pawnZeroUp ? 2 : 1, kMe));
                }
            }
            ticks.push_back(tick);
        };
        for (const Json& t : GetParam().setUp) play(t);
        play(GetParam().refused);
        followUp = {6, pawnZeroUp ? 2 : 1};
        ticks.push_back(MoveTick(followUp.x, followUp.y, kMe));
        for (size_t i = 0; i < ticks.size(); ++i) ticks[i]["tickNumber"] = static_cast<int>(i + 1);
        return ticks;
    }
    Vector2Int followUp;
    void RelayAll(const Json& ticks, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const Json& t = ticks[i];
            Relay(t.at("tickNumber"), static_cast<TickType>(t.at("tickType").get<int>()), t.at("data"));
            Seconds(1);
        }
    }
    bool Logged(const std::string& what) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    }
};

// Relayed live, the refused tick leaves the board as it was and is logged; play goes on. Rebuilt from a
// log holding it, the board is the same and the rest of the log is played.
TEST_P(OnlineRefusedTick, IsLoggedAndSkippedLiveAndInARejoin) {
    const Json ticks = Ticks();
    StartOnline(true);
    RelayAll(ticks, ticks.size() - 2);
    const std::string before = Board();
    const size_t walls = gm->FixWalls().size();
    log.clear();
    RelayAll(ticks, ticks.size() - 1);
    Seconds(1);
    EXPECT_EQ(gm->FixWalls().size(), walls);
    EXPECT_EQ(Board().substr(0, Board().find(" turn ")), before.substr(0, before.find(" turn ")));
    EXPECT_TRUE(Logged("skipped")) << GetParam().name;
    for (Piece* p : pieces) EXPECT_TRUE(Rules::IsOnBoard(p->Cell()));

    StartOnline(true);
    RelayAll(ticks, ticks.size());
    const std::string straight = Board();
    EXPECT_EQ(pieces[0]->Cell(), followUp) << "the step after the refused tick";

    log.clear();
    Emit("reJoin", Json::array({ticks}));
    Seconds(1);
    EXPECT_EQ(Board(), straight);
    EXPECT_TRUE(Logged("rejoin: tick " + std::to_string(ticks.size() - 1) + " skipped"));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OnlineRefusedTick,
    ::testing::Values(
        RefusedCase{"StepTheRuleDoesNotOffer", {}, MoveTick(5, 7, kRival)},
        RefusedCase{"StepOntoThePawnsOwnCell", {}, MoveTick(5, 9, kRival)},
        RefusedCase{"MoveWithoutACell", {}, TickJson(0, TickType::MOVE, Json{{"deviceId", kRival}})},
        RefusedCase{"RepeatedWall",
                    {WallTick(4, 4, kMe, WallType::HORIZONTAL)},
                    WallTick(4, 4, kRival, WallType::HORIZONTAL)},
        RefusedCase{"CrossingWall",
                    {WallTick(4, 4, kMe, WallType::HORIZONTAL)},
                    WallTick(4, 4, kRival, WallType::VERTICAL)},
        RefusedCase{"OverlappingWall",
                    {WallTick(4, 4, kMe, WallType::HORIZONTAL)},
                    WallTick(5, 4, kRival, WallType::HORIZONTAL)},
        RefusedCase{"WallStickingOut", {}, WallTick(5, 0, kRival, WallType::VERTICAL)},
        RefusedCase{"WallOffTheBoard", {}, WallTick(20, -3, kRival, WallType::HORIZONTAL)},
        RefusedCase{"WallShuttingAPawnIn",
                    {WallTick(4, 8, kMe, WallType::HORIZONTAL), WallTick(5, 8, kRival, WallType::VERTICAL)},
                    WallTick(3, 8, kRival, WallType::VERTICAL)},
        RefusedCase{"EleventhWallOfASide", TenRivalWalls(), WallTick(5, 6, kRival, WallType::HORIZONTAL)}),
    [](const auto& info) { return std::string(info.param.name); });

class OnlineReplay : public OnlineLog, public ::testing::WithParamInterface<int> {};

TEST_P(OnlineReplay, AppliesOneTickPerStepToTheEndAndShowsTheEndOfReplay) {
    const int speedUps = GetParam();
    const float delays[] = {0.75f, 0.75f * 0.6f, 0.27f};
    scenes->ShowReplay(ReplayLog(MatchTicks()));
    EXPECT_TRUE(gm->Setup().Online());
    EXPECT_FALSE(menuGo->activeSelf());
    EXPECT_EQ(events, Strings{"match:replay"});
    Frame();
    ASSERT_TRUE(gm->IsReplay());
    EXPECT_TRUE(replayGo->activeSelf());
    EXPECT_FALSE(addWallGo->activeSelf());
    EXPECT_FALSE(chatButtonGo->activeSelf());
    EXPECT_FALSE(surrenderGo->activeSelf());
    EXPECT_EQ(playerName->text, "Sara");
    for (int i = 0; i < speedUps; ++i) gm->replay.SpeedUp();
    const double step = delays[speedUps];
    EXPECT_FLOAT_EQ(gm->replay.replaySpeed(), delays[speedUps]);

    // The first step waits the starting delay; every later one the delay chosen since.
    double elapsed = 0;
    auto runTo = [&](double t) {
        for (; elapsed < t; elapsed += kDt) Frame();
    };
    for (int k = 1; k <= 6; ++k) {
        runTo(0.75 + (k - 1) * step + step / 2);
        EXPECT_EQ(gm->TurnNumber(), k) << "step " << k;
        EXPECT_FALSE(endReplay->activeSelf());
    }
    // No pawn reached its goal and nobody ran out of time: the log's winner won by a surrender, shown as
    // one more step before the end.
    runTo(0.75 + 6 * step + 0.1);
    EXPECT_TRUE(replaySurrenderGo->activeSelf());
    EXPECT_EQ(replaySurrenderGo->GetComponent<Label>()->text,
              Localization::Format("ui_replay_by_surrender", "Nima"));
    EXPECT_FALSE(endReplay->activeSelf());
    runTo(0.75 + 7 * step + 0.1);
    EXPECT_TRUE(endReplay->activeSelf());
    EXPECT_EQ(endReplayWinner->text, Localization::Format("ui_replay_winner", "Sara"));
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
    // This user's side (pawn 0) let three turns in a row run out and lost.
    Models::Log log = ReplayLog(ticks);
    log.playerOneWinState = WinState::LOSE;
    scenes->ShowReplay(log);
    Frame();
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    Seconds(0.75 + 0.375);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    Seconds(7 * 0.75);
    EXPECT_EQ(gm->TurnNumber(), 7);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_GE(gm->rivalMissTurn(), 3);
    EXPECT_TRUE(endReplay->activeSelf());
    EXPECT_EQ(endReplayWinner->text, Localization::Format("ui_replay_winner", "Nima"));
    EXPECT_EQ(endReplayHow->text, Localization::Format("ui_replay_by_time_outs", "Sara"));
    EXPECT_FALSE(replaySurrenderGo->activeSelf());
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
    EXPECT_EQ(gameGo->transform.localRotation, 180);
    EXPECT_EQ(pieces[0]->DeviceId(), kRival);
    EXPECT_EQ(PicOf(pieces[0])->spriteName, "Mohre-Green");
    EXPECT_EQ(pieces[1]->DeviceId(), kMe);
    EXPECT_FALSE(robotManagerGo->activeSelf());
}

class OnlineReplayWithoutTicks : public OnlineLog, public ::testing::WithParamInterface<Json> {};

TEST_P(OnlineReplayWithoutTicks, EndsAtOnce) {
    Models::Log log = ReplayLog(Json::array());
    log.data = GetParam();
    scenes->ShowReplay(log);
    Frame();
    EXPECT_FALSE(endReplay->activeSelf()) << "after one more frame";
    Frame();
    EXPECT_TRUE(endReplay->activeSelf());
    EXPECT_EQ(gm->TurnNumber(), 0);
}

INSTANTIATE_TEST_SUITE_P(Data, OnlineReplayWithoutTicks,
                         ::testing::Values(Json("not a list"), Json(), Json::array({1, 2}),
                                           Json("{\"a\":1}")));

TEST_F(OnlineLog, SpeedButtonCyclesItsLabelWithTheThreeDelays) {
    scenes->ShowReplay(ReplayLog(MatchTicks()));
    Frame(2);
    SceneObject* button = replayGo->Find("SpeedUp");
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
        EXPECT_EQ(LabelIn(label, "SpeedLabel")->text,
                  Localization::Format("ui_replay_speed", steps[i].speed));
        EXPECT_FLOAT_EQ(gm->replay.replaySpeed(), steps[i].delay);
    }
}

// The link applies only the next tick: a repeat is dropped, and a tick that skips a number means some
// were lost, so the device asks for the match again and waits for its log instead of applying it.
TEST_F(OnlineLog, ARepeatIsDroppedAndAGapAsksForTheMatchsLog) {
    StartOnline(true);
    Relay(1, TickType::MOVE, MoveBody(5, 2, kMe));
    Relay(1, TickType::MOVE, MoveBody(5, 2, kMe));
    Seconds(1);
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->Board().Pawn(0), (Vector2Int{5, 2}));
    link->TakeSent();

    // Tick 2 (the rival's move) never came.
    Relay(3, TickType::MOVE, MoveBody(5, 3, kMe));
    const std::vector<SentEvent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "forceJoin");
    EXPECT_EQ(sent[0].argument.at("matchId"), "R");
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->Board().Pawn(0), (Vector2Int{5, 2})) << "the tick after the gap was applied";
    // Further ticks wait for the log, which holds them.
    Relay(4, TickType::MOVE, MoveBody(5, 8, kRival));
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_TRUE(Sent().empty()) << "asked twice";

    Json ticks = Json::array({TickJson(1, TickType::MOVE, MoveBody(5, 2, kMe)),
                              TickJson(2, TickType::MOVE, MoveBody(5, 8, kRival)),
                              TickJson(3, TickType::MOVE, MoveBody(5, 3, kMe)),
                              TickJson(4, TickType::MOVE, MoveBody(5, 7, kRival))});
    Emit("reJoin", Json::array({ticks}));
    EXPECT_EQ(gm->TurnNumber(), 4);
    EXPECT_EQ(gm->Board().Pawn(0), (Vector2Int{5, 3}));
    EXPECT_EQ(gm->Board().Pawn(1), (Vector2Int{5, 7}));
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    // Play goes on with the next tick.
    Relay(5, TickType::MOVE, MoveBody(5, 4, kMe));
    EXPECT_EQ(gm->TurnNumber(), 5);
    EXPECT_EQ(gm->Board().Pawn(0), (Vector2Int{5, 4}));
}

}  // namespace
}  // namespace OnlineTest
