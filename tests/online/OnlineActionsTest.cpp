// This device's moves, walls and results in a live online match: what goes on the wire, signed how, and
// what the board does before the server's relay comes back.
#include "OnlineFixture.h"

namespace OnlineTest {
namespace {

// Each test starts a match over the fake link, makes this device act, then takes the written
// events with Sent and checks them. StartOnline empties the link's record first, and Sent empties
// it again on reading, so a count of one covers just the action before it. The tests also hold the
// client to waiting: an action locks or leaves the board, and the pawn, wall or end panel changes
// only after Relay or Emit plays the server's answer.
class OnlineActions : public OnlineFixture {};

// Checks the envelope: room "R", the data as expected, and a digest over salt + room + the data's text.
void ExpectSigned(const SentEvent& sent, const std::string& name, const Json& data,
                  const std::string& room = "R") {
    EXPECT_EQ(sent.name, name);
    EXPECT_EQ(sent.argument.at("roomName"), room);
    EXPECT_EQ(sent.argument.at("data"), data);
    // Cut from the wire text rather than dumped again from the parsed argument, because the digest
    // covers exact characters: another member order or an added space would give another hash.
    // RawData gives an empty string when its markers are missing, which fails the next check.
    const std::string raw = RawData(sent.text);
    EXPECT_EQ(raw, data.dump()) << "data must stand compact, in its declared member order";
    EXPECT_EQ(sent.argument.at("hash"), Sha256Hex(kSalt + room + raw));
}

TEST_F(OnlineActions, TapOnAnOfferedTileSendsTheSignedMoveAndTheRelayMovesThePawn) {
    StartOnline(true);
    TapCell(5, 1);
    ASSERT_FALSE(Offered().empty());
    TapCell(5, 2);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ExpectSigned(sent[0], "move", MoveBody(5, 2, kMe));
    EXPECT_TRUE(gm->lockGame());
    EXPECT_TRUE(Offered().empty());
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 1})) << "the pawn waits for the server";

    Relay(1, Models::TickType::MOVE, MoveBody(5, 2, kMe));
    Seconds(1);
    EXPECT_EQ(pieces[0]->Cell(), (Vector2Int{5, 2}));
    EXPECT_EQ(gm->TurnNumber(), 1);
    EXPECT_EQ(gm->turnType(), PlayerType::RIVAL);
}

TEST_F(OnlineActions, EverySignedActionDigestsSaltRoomAndItsExactDataText) {
    StartOnline(true);
    struct Case {
        const char* room;
        std::function<void()> act;
        const char* event;
        Json data;
    };
    // The first two cases differ in the room name alone. The calls go straight to the game
    // manager, so the device id in the data is whichever one was passed in, the robot's included.
    // With the empty room the digest runs over the salt followed directly by the data.
    const Case cases[] = {
        {"R",
         [&] {
             gm->MovePiece({4, 9}, "robot");
         },
         "move", MoveBody(4, 9, "robot")},
        {"room-2",
         [&] {
             gm->MovePiece({4, 9}, "robot");
         },
         "move", MoveBody(4, 9, "robot")},
        {"R",
         [&] {
             gm->AddWall(WallType::VERTICAL, "Wall-Stone", {3, 4}, kMe);
         },
         "addWall", WallBody(3, 4, kMe, WallType::VERTICAL)},
        {"",
         [&] {
             gm->AddWall(WallType::HORIZONTAL, "Wall-Stone", {6, 6}, "robot");
         },
         "addWall", WallBody(6, 6, "robot", WallType::HORIZONTAL)},
    };
    std::vector<std::string> digests;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " in room \"" + c.room + "\"");
        RealtimeServerManager::ROOM_NAME = c.room;
        c.act();
        // Taking the events inside the loop keeps each case's count at one, though all four share
        // one match and no relay comes between them.
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        ExpectSigned(sent[0], c.event, c.data, c.room);
        digests.push_back(sent[0].argument.at("hash"));
    }
    // Same move, same device, different room: equal digests would mean that the room had been left
    // out of the hash.
    EXPECT_NE(digests[0], digests[1]) << "the room name is part of the digest";
}

TEST_F(OnlineActions, AWallWithWaysLeftIsSentAndItsTrialIsTakenBack) {
    StartOnline(true);
    gm->AddWall(WallType::HORIZONTAL, "Wall-Stone", {4, 4}, kMe);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ExpectSigned(sent[0], "addWall", WallBody(4, 4, kMe, WallType::HORIZONTAL));
    EXPECT_TRUE(gm->lockGame());
    EXPECT_EQ(PlacedWalls(), 0u);
    Frame();
    EXPECT_EQ(fixWallParent->children().size(), 72u) << "the trial wall's view is gone";

    Relay(1, Models::TickType::ADD_WALL, WallBody(4, 4, kMe, WallType::HORIZONTAL));
    ASSERT_EQ(PlacedWalls(), 1u);
    EXPECT_EQ(gm->FixWalls().back().wallName, "Wall-Stone");
    EXPECT_EQ(gm->PlayerWallCount(), 1);
}

TEST_F(OnlineActions, AWallThatWouldCutTheLastWayIsNotSent) {
    StartOnline(true);
    // Pawn 0 in the corner, closed in from above; a wall on its right would shut it in.
    Place({1, 1}, {5, 9}, {{MatchTest::H, 1, 1}});
    const size_t before = gm->FixWalls().size();
    gm->AddWall(WallType::VERTICAL, "Wall-Stone", {2, 1}, kMe);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(gm->lockGame()) << "the turn stays for another choice";
    EXPECT_EQ(gm->FixWalls().size(), before);
    Frame();
    EXPECT_EQ(fixWallParent->children().size(), 72u);

    // A type that is neither horizontal nor vertical sends nothing either.
    gm->AddWall(static_cast<WallType>(7), "Wall-Stone", {6, 6}, kMe);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(gm->FixWalls().size(), before);
}

TEST_F(OnlineActions, AWallDraggedFromAWallPointGoesOutWithTheUsersSkin) {
    StartOnline(true);
    Seconds(2.5);
    Tap(OnlineWallButtonAt());
    DragWall({4, 4}, MatchTest::Arrow::RIGHT);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "addWall");
    EXPECT_EQ(sent[0].argument.at("data").at("wallName"), "Wall-Stone");
    EXPECT_EQ(sent[0].argument.at("data").at("deviceId"), kMe);
    EXPECT_FALSE(gm->view.selectWallPoint());
}

// One seating and the whole body expected for it. The name becomes part of the test's name, so it
// must be unique and hold only letters and digits.
struct EndCase {
    const char* name;
    bool meFirst;
    bool botRival;
    const char* winner;
    Json expected;
};

Json Result(const std::string& winner, bool isBot, const std::string& oneId, const std::string& oneName,
            int onePiece, const std::string& twoId, const std::string& twoName, int twoPiece) {
    // The member order matters, since ExpectSigned compares the dumped text as well as the values.
    // winState is 0 whoever wins; the winner is told by deviceId alone.
    return Json{{"deviceId", winner},       {"isBot", isBot},
                {"matchName", "match_2_1"}, {"playerOneDeviceId", oneId},
                {"playerOneName", oneName}, {"playerOnePieceId", onePiece},
                {"playerOneWallId", 11},    {"playerTwoDeviceId", twoId},
                {"playerTwoName", twoName}, {"playerTwoPieceId", twoPiece},
                {"playerTwoWallId", 11},    {"winState", 0}};
}

class OnlineEndMatch : public OnlineFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OnlineEndMatch, TheResultNamesTheWinnerAndBothSeatsInRoomOrder) {
    const EndCase& c = GetParam();
    StartOnline(c.meFirst, c.botRival);
    gm->EndMatch(c.winner);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ExpectSigned(sent[0], "endMatch", c.expected);
    EXPECT_FALSE(end->gameObject().activeSelf()) << "the panel waits for the server's result";
}

// Seat one is whoever joined first, not this device: in SecondUserWins the rival's id, name and
// piece 2 fill the playerOne members, and this device's fill playerTwo.
INSTANTIATE_TEST_SUITE_P(
    Seats, OnlineEndMatch,
    ::testing::Values(
        EndCase{"FirstUserWins", true, false, kMe, Result(kMe, false, kMe, "Sara", 1, kRival, "Nima", 2)},
        EndCase{"SecondUserWins", false, false, kMe, Result(kMe, false, kRival, "Nima", 2, kMe, "Sara", 1)},
        EndCase{"RobotWins", true, true, "robot", Result("robot", true, kMe, "Sara", 1, "robot", "Nima", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

class OnlineSurrender : public OnlineFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(OnlineSurrender, NamesTheRivalAndTheServersResultShowsTheLoss) {
    StartOnline(GetParam());
    gm->Surrender();
    ASSERT_TRUE(dialog->IsYesNo());
    dialog->yesButton->OnClick();
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "endMatch");
    EXPECT_EQ(sent[0].argument.at("data").at("deviceId"), kRival);
    EXPECT_EQ(events.back(), "match:online:match_2_1:surrender");

    Emit("endMatch", Json::array({sent[0].argument.at("data")}));
    EXPECT_TRUE(end->gameObject().activeSelf());
    EXPECT_TRUE(EndPart("LoseGo")->activeSelf());
    EXPECT_FALSE(EndPart("WinGo")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Seats, OnlineSurrender, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstUser" : "SecondUser"; });

TEST_F(OnlineActions, ThirdRivalTimeOutSendsThisDevicesWin) {
    StartOnline(true);
    // Pawn 0 (this device) opens and steps up the board; the rival lets ticks 2, 4 and 6 run out.
    for (int tick = 1; tick <= 6; ++tick) {
        if (tick % 2 == 1)
            Relay(tick, Models::TickType::MOVE, MoveBody(5, 2 + tick / 2, kMe));
        else
            Relay(tick, Models::TickType::TIME_OUT, Json::object());
    }
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "endMatch");
    EXPECT_EQ(sent[0].argument.at("data").at("deviceId"), kMe);
    EXPECT_EQ(events.back(), "match:online:match_2_1:timeout win");
}

}  // namespace
}  // namespace OnlineTest
