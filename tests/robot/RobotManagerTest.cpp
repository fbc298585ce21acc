// The robot in a match scene: it waits a second on the rival's turn, thinks once, leaves the match's
// wall list alone while it thinks, and acts through the match controller as "robot".
#include <atomic>
#include <thread>

#include "../match/MatchFixture.h"
#include "engine/Localization.h"
#include "robot/RobotManager.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace {

using namespace MatchTest;

class RobotManagerTest : public MatchFixture {
  protected:
    void SetUp() override {
        MatchFixture::SetUp();
        SetUser(150, 5, 1);
        robot = robotManagerGo->GetComponent<RobotManager>();
        robot->onChoice = [this](const RobotChoice& c) { choices.push_back(c); };
        StartMatch();
        robotManagerGo->SetActive(true);
        // The offline match opens on pawn 1's side; its first move is made by hand, so that the player's
        // moves pass the turn to the robot.
        gm->MovePiece({5, 8}, pieces[1]->DeviceId());
        StepSeconds(0.6);
        ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
        ASSERT_FALSE(robot->inThink());
    }

    static void SetUser(int xp, int win, int lose) {
        Models::User user = Models::User::Instance();
        user.xp = xp;
        user.win = win;
        user.lose = lose;
        Models::User::SetInstance(user);
    }

    // The player's move on pawn 0, which passes the turn to the robot.
    void PlayerMoves(Vector2Int to) { gm->MovePiece(to, pieces[0]->DeviceId()); }

    RobotManager* robot = nullptr;
    std::vector<RobotChoice> choices;
};

TEST_F(RobotManagerTest, ThinksOneSecondAfterItsTurnAndActsAsRobot) {
    const Vector2Int robotCell = pieces[1]->Cell();
    PlayerMoves({5, 2});
    EXPECT_TRUE(robot->inThink());
    EXPECT_EQ(pieces[1]->DeviceId(), RobotManager::kDeviceId);

    // Frame by frame; after each one any evaluation that was started has finished, but its result only
    // reaches the match in the next frame.
    const std::vector<Models::Wall> before = gm->FixWalls();
    int frames = 0;
    while (choices.empty() && frames < 120) {
        Step();
        ++frames;
        robot->WaitForEvaluation();
        if (choices.empty()) {
            ASSERT_EQ(gm->FixWalls(), before) << "the evaluation touched the match's wall list";
        }
    }
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_GE(frames * kDt, 1.0f) << "acted before a second had passed";
    EXPECT_LE(frames * kDt, 1.1f);
    EXPECT_FALSE(robot->inThink());

    const RobotChoice& c = choices[0];
    if (c.tickType == TickType::MOVE) {
        const auto next =
            Rules::GetNeighbours(Rules::MakeStepMap(before, {pieces[0]->Cell(), robotCell}), robotCell);
        EXPECT_NE(std::find(next.begin(), next.end(), c.target), next.end());
        StepSeconds(0.6);
        EXPECT_EQ(pieces[1]->Cell(), c.target);
    } else {
        ASSERT_EQ(gm->FixWalls().size(), before.size() + 1);
        EXPECT_EQ(gm->FixWalls().back().Cell, Rules::ToModelCell(c.target));
        EXPECT_EQ(gm->FixWalls().back().WallType, c.wallType);
        EXPECT_EQ(gm->RivalWallCount(), 1);
    }
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
}

TEST_F(RobotManagerTest, IgnoresPlayerTurnsAndRepeatedNotices) {
    robot->OnChangeTurn(PlayerType::PLAYER);
    EXPECT_FALSE(robot->inThink());

    PlayerMoves({5, 2});
    robot->OnChangeTurn(PlayerType::RIVAL);
    StepSeconds(0.5);
    robot->OnChangeTurn(PlayerType::RIVAL);
    for (int i = 0; i < 4; ++i) {
        StepSeconds(0.5);
        robot->WaitForEvaluation();
    }
    Step();
    EXPECT_EQ(choices.size(), 1u);
}

TEST_F(RobotManagerTest, SwitchedOffWhileWaitingDoesNotAct) {
    PlayerMoves({5, 2});
    StepSeconds(0.5);
    robotManagerGo->SetActive(false);
    EXPECT_FALSE(robot->inThink());
    StepSeconds(1.5);
    robot->WaitForEvaluation();
    Step();
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(pieces[1]->Cell(), (Vector2Int{5, 8}));
}

TEST_F(RobotManagerTest, LevelFromThePlayersRecordWhenSwitchedOn) {
    const struct { int xp, win, lose, level; } cases[] = {{99, 9, 0, 45}, {100, 6, 5, 100}, {100, 5, 5, 50}};
    for (const auto& c : cases) {
        robotManagerGo->SetActive(false);
        SetUser(c.xp, c.win, c.lose);
        robotManagerGo->SetActive(true);
        EXPECT_EQ(robot->botLevel(), c.level) << "xp " << c.xp;
    }
}

// The evaluation reads the board as the match has it, and each side's wall count for its own pawn.
TEST_F(RobotManagerTest, ReadsTheBoardAndEachSidesWallCount) {
    gm->AddWall(WallType::HORIZONTAL, {1, 3}, "PLAYER");
    gm->AddWall(WallType::HORIZONTAL, {3, 3}, RobotManager::kDeviceId);
    gm->AddWall(WallType::HORIZONTAL, {5, 3}, "PLAYER");
    gm->MovePiece({4, 8}, RobotManager::kDeviceId);
    gm->AddWall(WallType::VERTICAL, {7, 5}, "PLAYER");
    ASSERT_EQ(PlacedWalls(), 4u);
    const RobotPosition p = robot->ReadPosition(*gm);
    EXPECT_EQ(p.wallCounts, (std::array<int, 2>{3, 1}));
    EXPECT_EQ(p.robotPawn, 1);
    EXPECT_EQ(p.goalRows, (std::array<int, 2>{9, 1}));
    EXPECT_EQ(p.board.Walls(), gm->FixWalls());
    EXPECT_EQ(p.board.Pawn(0), gm->Board().Pawn(0));
    EXPECT_EQ(p.board.Pawn(1), gm->Board().Pawn(1));
}

// Draws stay in [lo, hi), reach every value there, give lo for an empty range and follow the seed.
TEST(RobotDraws, UniformInTheRangeAndRepeatableBySeed) {
    std::mt19937_64 engine(7), again(7);
    const RobotDraw draw = RobotManager::DrawFrom(engine);
    const RobotDraw same = RobotManager::DrawFrom(again);
    std::array<int, 4> seen{};
    for (int i = 0; i < 400; ++i) {
        const int v = draw(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 5);
        ++seen[v - 1];
        EXPECT_EQ(same(1, 5), v);
    }
    for (int n : seen) EXPECT_GT(n, 50);
    EXPECT_EQ(draw(3, 3), 3);
    EXPECT_EQ(draw(0, 1), 0);
}

// A full offline match, the player always stepping toward its goal row, ends with a winner and every
// robot wall in the list exactly once; each of the robot's actions is one the rules allow.
TEST(RobotDraws, TheServersDrawsComeFirstInOrderAndOnlyWhereTheyFit) {
    std::mt19937_64 engine(7);
    const RobotDraw draw = RobotManager::DrawFrom({42, 3, 9, 2}, engine);
    EXPECT_EQ(draw(0, 100), 42);
    EXPECT_EQ(draw(1, 5), 3);
    const int outOfRange = draw(1, 5);
    EXPECT_TRUE(outOfRange >= 1 && outOfRange < 5) << "9 is no penalty; the device's own draw stands in";
    EXPECT_EQ(draw(1, 5), 2) << "the next one is still the server's";
    for (int i = 0; i < 20; ++i) {
        const int v = draw(1, 5);
        EXPECT_TRUE(v >= 1 && v < 5) << "past the server's, the device's own";
    }
}

TEST_F(RobotManagerTest, PlaysAWholeMatch) {
    robot->onChoice = [this](const RobotChoice& c) {
        choices.push_back(c);
        // The rules have taken the choice when the pawn stands on its target (its glide still under way)
        // or the wall has just been appended.
        Rules::BoardState before = gm->Board();
        if (c.tickType == TickType::MOVE) {
            EXPECT_EQ(before.Pawn(1), c.target) << "the move was refused";
            return;
        }
        ASSERT_GT(before.PlacedWallCount(), 0u);
        ASSERT_EQ(before.Walls().back().Cell, Rules::ToModelCell(c.target)) << "the wall was refused";
        ASSERT_EQ(before.Walls().back().WallType, c.wallType);
        before.RemoveLastWall();
        EXPECT_TRUE(Rules::IsInnerCorner(c.target));
        EXPECT_TRUE(Rules::IsWallFree(before, c.wallType, c.target));
        EXPECT_TRUE(Rules::HasWayWithWall(before, c.wallType, c.target));
    };
    for (int round = 0; round < 200 && !end->gameObject().activeSelf(); ++round) {
        if (gm->turnType() == PlayerType::PLAYER) {
            const Rules::StepMap& steps = gm->Board().Steps();
            Vector2Int best = pieces[0]->Cell();
            int bestScore = RobotBrain::kNoPath + 1;
            for (Vector2Int n : Rules::GetNeighbours(steps, pieces[0]->Cell())) {
                const int s = RobotBrain::BestMoveScore(steps, n, 9);
                if (s < bestScore) {
                    bestScore = s;
                    best = n;
                }
            }
            PlayerMoves(best);
        }
        StepSeconds(0.6);
        robot->WaitForEvaluation();
        StepSeconds(0.6);
    }
    EXPECT_TRUE(end->gameObject().activeSelf());
    EXPECT_FALSE(choices.empty());
    int walls = 0;
    for (const RobotChoice& c : choices) walls += c.tickType == TickType::ADD_WALL;
    EXPECT_EQ(static_cast<int>(PlacedWalls()), walls);
    EXPECT_LE(walls, 10);
}

}  // namespace

namespace {

using namespace MatchTest;

// Counts the frames the scene runs.
class FrameCounter : public Behaviour {
  public:
    void Update(float) override { ++frames; }
    int frames = 0;
};

// An offline match against the computer at the hard level: the robot plays pawn 1's side, which opens.
class ComputerMatchTest : public MatchFixture {
  protected:
    void SetUp() override {
        MatchFixture::SetUp();
        setup = MatchSetup::AgainstComputer("hard");
        robot = robotManagerGo->GetComponent<RobotManager>();
        robot->onChoice = [this](const RobotChoice& c) { choices.push_back(c); };
        counter = &SceneManager::Root().AddChild("FrameCounter").AddComponent<FrameCounter>();
    }
    void TearDown() override {
        // A think held by a test is let go before the scene goes.
        open = true;
        if (robot) robot->WaitForEvaluation();
        MatchFixture::TearDown();
    }

    // The searching levels' clock, held at its first reading until the test opens it.
    RobotSearch::Clock HeldClock() {
        return [this] {
            entered = true;
            while (!open) std::this_thread::yield();
            return RobotSearch::SteadySeconds();
        };
    }

    RobotManager* robot = nullptr;
    FrameCounter* counter = nullptr;
    std::vector<RobotChoice> choices;
    std::atomic<bool> entered{false}, open{false};
};

TEST_F(ComputerMatchTest, FramesGoOnWhileTheComputerThinks) {
    robot->searchClock = HeldClock();
    StartMatch();
    ASSERT_TRUE(robot->isActiveAndEnabled());
    EXPECT_EQ(robot->level(), RobotLevel::HARD);
    ASSERT_EQ(gm->turnType(), PlayerType::RIVAL);
    StepSeconds(1.1);
    ASSERT_TRUE(robot->inThink());
    while (!entered) std::this_thread::yield();

    // The search is under way on its thread; the scene runs frame after frame meanwhile.
    const Rules::BoardState before = gm->Board();
    const int frames = counter->frames;
    Step(120);
    EXPECT_EQ(counter->frames, frames + 120);
    EXPECT_TRUE(robot->inThink());
    EXPECT_TRUE(choices.empty());
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_EQ(gm->Board().Walls(), before.Walls());

    open = true;
    robot->WaitForEvaluation();
    Step();
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(gm->turnType(), PlayerType::PLAYER);
    EXPECT_EQ(gm->TurnNumber(), 2);
    const RobotChoice& c = choices[0];
    if (c.tickType == TickType::MOVE) {
        EXPECT_TRUE(Rules::IsStepOffered(before, before.Pawn(1), c.target));
        EXPECT_EQ(gm->Board().Pawn(1), c.target);
    } else {
        EXPECT_TRUE(Rules::IsWallPlaceable(before, c.wallType, c.target));
        EXPECT_EQ(gm->RivalWallCount(), 1);
    }
}

// The computer's side takes no input on this device: its pawn offers no cells, it has no wall button,
// and the player's button places no wall in the computer's turn.
TEST_F(ComputerMatchTest, ThePlayerCannotActForTheComputer) {
    robot->searchClock = HeldClock();
    StartMatch();
    ASSERT_EQ(gm->turnType(), PlayerType::RIVAL);
    EXPECT_FALSE(rivalWallLabelOffline->gameObject().parent()->activeInHierarchy());
    EXPECT_EQ(playerName->text, "Sara") << "the player's own plate names the player";
    EXPECT_EQ(rivalName->text, Localization::Format("ui_computer_name", Localization::Get("ui_level_hard")));

    TapCell(5, 9);
    EXPECT_TRUE(Offered().empty());
    Tap(PlayerWallButtonAt());
    Step();
    EXPECT_FALSE(gm->view.selectWallPoint());
    EXPECT_EQ(gm->TurnNumber(), 1);

    // Once the computer has played, the player's pawn and button answer again.
    StepSeconds(1.1);
    while (!entered) std::this_thread::yield();
    open = true;
    robot->WaitForEvaluation();
    Step(40);
    ASSERT_EQ(gm->turnType(), PlayerType::PLAYER);
    TapCell(5, 1);
    EXPECT_FALSE(Offered().empty());
    TapCell(5, 1);
    Tap(PlayerWallButtonAt());
    Step();
    EXPECT_TRUE(gm->view.selectWallPoint());
}

}  // namespace
