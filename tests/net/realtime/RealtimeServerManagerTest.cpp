/*
 * Plays both ends of a fake Socket.IO link to check what the match channel sends for each action
 * and which handlers it runs for each server event. A test connects, then either calls a channel
 * method, steps a frame and reads the events written, or emits a server event and looks at the
 * list of texts the handlers append to. Room and match names are static state that joins, sends
 * and reconnections share, so the fixture clears them around each test. Reading a link's events
 * also empties them, so a check covers only what was written since the last read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ChannelFixture.h"
#include "net/GameConstant.h"
#include "net/RealtimeServerManager.h"
#include "net/RequestManager.h"

namespace {

using Strings = std::vector<std::string>;

// The argument list of a join event: its one argument is the list of players, hence the double
// brackets. D is the channel's own device id, and the matchId R becomes the room name.
constexpr const char* kJoin =
    R"([[{"deviceId":"D","name":"Dara","isBot":false,"matchId":"R","pieceId":1,"wallId":11,"userAvatars":[]},)"
    R"({"deviceId":"E","name":"Elham","isBot":false,"matchId":"R","pieceId":2,"wallId":12,"userAvatars":[]}]])";

class RealtimeMatchChannel : public ChannelFixture<RealtimeServerManager> {
  protected:
    // The base has to run first, since it creates the channel that the handlers are set on.
    void SetUp() override {
        ChannelFixture::SetUp();
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME.clear();
        // This name ends up in design events and in the match result. It is separate from
        // MATCH_NAME, which goes into forceJoin.
        GameConstant::MatchName = "match_2_1";
        channel->deviceId = "D";
        // Records a tick as kind, data and number, such as "move {...} @1". A time-out is written
        // without its data, as "timeOut @3", so these tests say nothing about what it carries.
        channel->onTick = [this](const Models::Tick& t) {
            const char* kind = t.tickType == TickType::MOVE       ? "move "
                               : t.tickType == TickType::ADD_WALL ? "wall "
                                                                  : "timeOut";
            seen.push_back(kind + (t.tickType == TickType::TIME_OUT ? std::string() : Models::Dump(t.data)) +
                           " @" + std::to_string(t.tickNumber));
        };
        channel->OnJoinRecieve = [this] { seen.push_back("join"); };
        channel->onEndMatchReceive = [this](const EndMatchStruct& e) { seen.push_back("end " + e.deviceId); };
        channel->onReject = [this] { seen.push_back("reject"); };
        channel->onLastLogs = [this](const std::vector<Models::Tick>& ticks) {
            seen.push_back("logs " + Models::Write(ticks));
        };
        channel->onChat = [this](const MatchMessageStruct& m) { seen.push_back("chat " + Models::Write(m)); };
        channel->onDesignEvent = [this](const std::string& e) { seen.push_back("design " + e); };
        // Keeps the latest report only, so a test that cares about a change has to check between
        // steps.
        channel->onConnectionLost = [this](bool isLost) { lost = isLost; };
    }
    void TearDown() override {
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME.clear();
        GameConstant::MatchName.clear();
        // SetUp does not reset this one, so a value left here would reach the next test.
        GameConstant::LastStartMatch.reset();
        ChannelFixture::TearDown();
    }

    Strings seen;
    bool lost = false;  // as the channel last reported its link
};

// The hash is written out instead of computed, so an error in the hashing function itself would
// show here; the next test relies on that function for its expected values.
TEST_F(RealtimeMatchChannel, MoveIsSentAsTheSignedEnvelopeOfItsExactText) {
    auto& link = Connect();
    RealtimeServerManager::ROOM_NAME = "R";
    channel->SendMove(MoveStruct{{5, 2}, "D"});
    Frame();
    // SHA-256 of "abcdefghijkl" + "R" + {"cell":{"x":5,"y":2},"deviceId":"D"}.
    const std::string hash = "22e419dee9e1a2ab1f1df3d78e165fe297bbab2e5d545e8f4faa876e69d39309";
    // The data travels as an object inside the envelope while the hash covers its serialised text,
    // so a change in key order or spacing changes the hash. The leading 42 marks a Socket.IO
    // event.
    EXPECT_EQ(link.TakeSent(),
              Strings{R"(42["move",{"roomName":"R","data":{"cell":{"x":5,"y":2},"deviceId":"D"},"hash":")" +
                      hash + "\"}]"});
}

TEST_F(RealtimeMatchChannel, EachActionIsSignedOverSaltRoomAndDataOrNotAtAll) {
    auto& link = Connect();
    struct Case {
        const char* room;
        std::function<void()> send;
        std::string event;
        std::string data;
        // False for chat, which is sent with a null hash.
        bool signedMessage;
    };
    // The rows vary the room as well as the action. An empty room is still signed, with the data
    // following the salt directly, and the non-ASCII room has to come through the envelope intact.
    // The wall is sent for "robot", which must not be replaced by the channel's own id D.
    const std::vector<Case> cases = {
        {"R",
         [this] {
             channel->SendWall({{3, 4}, "robot", "Wall-Stone", WallType::VERTICAL});
         },
         "addWall", R"({"cell":{"x":3,"y":4},"deviceId":"robot","wallName":"Wall-Stone","wallType":1})",
         true},
        {"",
         [this] {
             channel->SendMove({{1, 9}, "D"});
         },
         "move", R"({"cell":{"x":1,"y":9},"deviceId":"D"})", true},
        {"اتاق",
         [this] {
             channel->SendChat({"D", "chat_hello"});
         },
         "chat", R"({"deviceId":"D","key":"chat_hello"})", false},
        {"R9",
         [this] {
             EndMatchStruct e;
             // Only this field is set, and the expected text still lists every other one with its
             // empty or zero default, because the hash is taken over the full record.
             e.deviceId = "E";
             channel->SendEndMatch(e);
         },
         "endMatch",
         R"({"deviceId":"E","isBot":false,"matchName":"","playerOneDeviceId":"","playerOneName":"",)"
         R"("playerOnePieceId":0,"playerOneWallId":0,"playerTwoDeviceId":"","playerTwoName":"",)"
         R"("playerTwoPieceId":0,"playerTwoWallId":0,"winState":0})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        RealtimeServerManager::ROOM_NAME = c.room;
        c.send();
        Frame();
        // The quotes belong to the value here, because it is pasted into JSON text below where
        // null has to stand bare.
        const std::string hash =
            c.signedMessage
                ? "\"" + RequestManager::ComputeSha256Hash(std::string("abcdefghijkl") + c.room + c.data) +
                      "\""
                : "null";
        EXPECT_EQ(Events(link), Strings{c.event + R"( {"roomName":")" + c.room + R"(","data":)" + c.data +
                                        R"(,"hash":)" + hash + "}"});
    }
}

TEST_F(RealtimeMatchChannel, StartAndRejectCarryTheirBodies) {
    auto& link = Connect();
    channel->StartMatch("D", "friend_42");
    channel->Reject();
    Frame();
    EXPECT_EQ(link.TakeSent(),
              (Strings{R"(42["startMatch",{"deviceId":"D","matchName":"friend_42"}])", R"(42["reject"])"}));
    // Starting a match also stores its name, which a later forceJoin sends.
    EXPECT_EQ(RealtimeServerManager::MATCH_NAME, "friend_42");
}

TEST_F(RealtimeMatchChannel, EndMatchAgainstTheComputerNamesTheRobotAsPlayerTwo) {
    auto& link = Connect();
    Emit(link, "join",
         R"([[{"deviceId":"D","name":"Dara","isBot":false,"matchId":"R","pieceId":3,"wallId":13},)"
         R"({"deviceId":"bot-7","name":"Bita","isBot":true,"matchId":"R","pieceId":2,"wallId":12}]])");
    // The argument becomes both the result's deviceId and player two's id, replacing the bot-7
    // that the server sent. The names, pieces and walls still come from the join, so Bita keeps
    // piece 2 and wall 12.
    const auto result = channel->MakeEndMatch("robot");
    EXPECT_EQ(
        Models::Write(result),
        R"({"deviceId":"robot","isBot":true,"matchName":"match_2_1","playerOneDeviceId":"D",)"
        R"("playerOneName":"Dara","playerOnePieceId":3,"playerOneWallId":13,"playerTwoDeviceId":"robot",)"
        R"("playerTwoName":"Bita","playerTwoPieceId":2,"playerTwoWallId":12,"winState":0})");
}

TEST_F(RealtimeMatchChannel, JoinSetsPlayersAndRoomAndStartsOnlyWithTwoDifferentPlayers) {
    auto& link = Connect();
    // The same player twice: the list and the room are taken over, but the join handler stays
    // silent because there is no opponent yet.
    Emit(link, "join", R"([[{"deviceId":"D","matchId":"R1"},{"deviceId":"D","matchId":"R1"}]])");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "R1");
    ASSERT_EQ(channel->TinyUsers().size(), 2u);

    Emit(link, "join", kJoin);
    EXPECT_EQ(seen, Strings{"join"});
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "R");
    ASSERT_EQ(channel->TinyUsers().size(), 2u);
    EXPECT_EQ(channel->TinyUsers()[1].name, "Elham");
    EXPECT_EQ(channel->TinyUsers()[1].wallId, 12u);

    // A list without two players changes nothing.
    Emit(link, "join", R"([[{"deviceId":"X","matchId":"R2"}]])");
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "R");
    EXPECT_EQ(channel->TinyUsers()[0].deviceId, "D");
}

// The channel hands every tick on with its number; what to do with a repeat or a gap is the match's call.
TEST_F(RealtimeMatchChannel, TicksAreHandedOnWithTheirNumbersAndTheirBodiesAsObjects) {
    auto& link = Connect();
    Emit(link, "move", R"([{"tickNumber":1,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}])");
    Emit(link, "move", R"([{"tickNumber":1,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}])");
    // The data may come as a string holding the record's text.
    Emit(
        link, "addWall",
        R"([{"tickNumber":2,"tickType":1,"data":"{\"cell\":{\"x\":3,\"y\":4},\"deviceId\":\"E\",\"wallName\":\"W\",\"wallType\":1}"}])");
    Emit(link, "timeOut", R"([{"tickNumber":3,"tickType":2,"data":{"deviceId":"D"}}])");
    // The event names the kind of tick, whatever its tickType says.
    Emit(link, "move", R"([{"tickNumber":5,"tickType":2,"data":{"cell":{"x":5,"y":3},"deviceId":"E"}}])");
    // The wall's data arrived as a string but prints as an object; had the channel passed the
    // string on, quotes and escapes would show here. The last entry is a move although its
    // tickType was 2.
    EXPECT_EQ(seen, (Strings{R"(move {"cell":{"x":5,"y":2},"deviceId":"D"} @1)",
                             R"(move {"cell":{"x":5,"y":2},"deviceId":"D"} @1)",
                             R"(wall {"cell":{"x":3,"y":4},"deviceId":"E","wallName":"W","wallType":1} @2)",
                             "timeOut @3", R"(move {"cell":{"x":5,"y":3},"deviceId":"E"} @5)"}));
}

TEST_F(RealtimeMatchChannel, RobotDrawsServeOnlyTheTurnAndRoomTheyWereSentFor) {
    auto& link = Connect();
    Emit(link, "join", kJoin);
    EXPECT_FALSE(channel->RobotDraws(1)) << "none sent yet";
    Emit(link, "robotDraws", R"([{"roomName":"R","tickNumber":3,"draws":[7,1,4]}])");
    EXPECT_EQ(channel->RobotDraws(3), (std::vector<int>{7, 1, 4}));
    EXPECT_FALSE(channel->RobotDraws(4)) << "another turn";
    // Turn 3 was served a moment ago, so if an unreadable message were merely ignored, the query
    // below would still return 7, 1, 4.
    Emit(link, "robotDraws", R"([{"roomName":"R","tickNumber":"five","draws":[1]}])");
    EXPECT_FALSE(channel->RobotDraws(3)) << "bad data replaces what was held";
    // The turn asked for below matches this message, so only the room name, Other against the
    // joined R, can be the reason for refusing it.
    Emit(link, "robotDraws", R"([{"roomName":"Other","tickNumber":5,"draws":[2]}])");
    EXPECT_FALSE(channel->RobotDraws(5)) << "another room";
}

// A match that has missed ticks asks for its log again, as a reconnection does.
TEST_F(RealtimeMatchChannel, AskingForTheMatchLogSendsForceJoinOnlyWhenARoomIsKnown) {
    auto& link = Connect();
    channel->AskForMatchLog();
    Frame();
    EXPECT_TRUE(Events(link).empty());
    Emit(link, "join", kJoin);
    // Set by hand because a join fills in the room but not the match name.
    RealtimeServerManager::MATCH_NAME = "match_2_1";
    channel->AskForMatchLog();
    Frame();
    EXPECT_EQ(Events(link), Strings{R"(forceJoin {"deviceId":"D","matchName":"match_2_1","matchId":"R"})"});
    // Its answer is the room's log.
    Emit(link, "reJoin", R"([[{"tickNumber":1,"tickType":2,"data":{}}]])");
    EXPECT_EQ(seen.back(), R"(logs [{"tickNumber":1,"tickType":2,"data":{}}])");
}

TEST_F(RealtimeMatchChannel, BadServerDataIsLoggedAndDroppedAndTheChannelGoesOn) {
    auto& link = Connect();
    Emit(link, "join", kJoin);
    // Drops the "join" entry, so that anything recorded from here on comes from a bad message.
    seen.clear();
    // Each argument list is itself valid JSON, since Emit parses it before sending; the fault lies
    // in its shape or types. A tickNumber of "1" is not converted to a number, and the data
    // "{\"cell\":" is a proper string whose content breaks off.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"move", "[]"},
        {"move", "[42]"},
        {"move", R"(["not json"])"},
        {"move", R"([{"tickNumber":"1","tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}])"},
        {"move", R"([{"tickNumber":7,"tickType":0,"data":{"cell":"5,2","deviceId":"D"}}])"},
        {"move", R"([{"tickNumber":7,"tickType":0,"data":"{\"cell\":"}])"},
        {"addWall", R"([{"tickNumber":7,"tickType":1,"data":{"cell":{"x":3,"y":4},"wallType":"up"}}])"},
        {"timeOut", R"([[1,2]])"},
        {"join", R"(["R"])"},
        {"join", R"([[{"deviceId":1},{"deviceId":2}]])"},
        {"endMatch", "[5]"},
        {"endMatch", R"([{"winState":0}])"},
        {"reJoin", R"([{"tickNumber":1}])"},
        {"chat", R"([{"roomName":"R","data":{"deviceId":5},"hash":null}])"},
        {"chat", "[]"},
    };
    for (const auto& [event, args] : bad) {
        SCOPED_TRACE(event + " " + args);
        const auto logged = log.size();
        Emit(link, event, args);
        // Asks for at least one new line, leaving the number and wording of the messages open.
        EXPECT_GT(log.size(), logged);
    }
    EXPECT_TRUE(seen.empty());
    // The bad joins must not have been applied in part: the room and both players are still those
    // of the good join.
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "R");
    EXPECT_EQ(channel->TinyUsers().size(), 2u);

    // Uses the number 7 that several dropped ticks carried, so a rejected tick must not count as
    // received.
    Emit(link, "move", R"([{"tickNumber":7,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}])");
    EXPECT_EQ(seen, Strings{R"(move {"cell":{"x":5,"y":2},"deviceId":"D"} @7)"});
}

TEST_F(RealtimeMatchChannel, ServerResultsRejectsRejoinsAndChatReachTheirHandlers) {
    auto& link = Connect();
    // Filled in so that the reject below can be seen to clear it.
    GameConstant::LastStartMatch = StartMatch{42, "N", 7, "friend_42"};
    // Of a result only the winner has to read well.
    Emit(link, "endMatch", R"([{"deviceId":"E","isBot":"no"}])");
    Emit(link, "reject", "[]");
    EXPECT_FALSE(GameConstant::LastStartMatch.has_value());
    Emit(link, "reJoin", R"([[{"tickNumber":1,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}]])");
    Emit(link, "chat", R"([{"roomName":"R","data":"{\"deviceId\":\"E\",\"key\":\"chat_gg\"}","hash":null}])");
    // For a result and for a reject the handler runs before the design event, and the event is
    // built from GameConstant::MatchName. The chat data came as a string and is handed on as an
    // object.
    EXPECT_EQ(seen,
              (Strings{"end E", "design match:online:match_2_1:end", "reject",
                       "design match:online:match_2_1:reject",
                       R"(logs [{"tickNumber":1,"tickType":0,"data":{"cell":{"x":5,"y":2},"deviceId":"D"}}])",
                       R"(chat {"roomName":"R","data":{"deviceId":"E","key":"chat_gg"},"hash":null})"}));
}

TEST_F(RealtimeMatchChannel, MessagesBeforeTheFirstConnectionWaitLaterOnesDoNot) {
    // Starts the component and opens its link, but without a handshake, so the channel is not
    // connected yet.
    Frame();
    auto& first = env->Last();
    channel->StartMatch("D", "match_2_1");
    channel->Send("chat", R"({"roomName":"","data":{"deviceId":"D","key":"k"},"hash":null})");
    // Not valid JSON, so it is dropped: the list read after the handshake holds just the two
    // messages before it, in the order they were sent.
    channel->Send("move", "{not json");
    Frame();
    EXPECT_TRUE(first.sent.empty());

    first.Handshake();
    Frame();
    EXPECT_EQ(Events(first),
              (Strings{R"(startMatch {"deviceId":"D","matchName":"match_2_1"})",
                       R"(chat {"roomName":"","data":{"deviceId":"D","key":"k"},"hash":null})"}));
    EXPECT_TRUE(channel->isConnect);

    // Once connected, a message sent while the link is down goes out at once and is lost.
    first.Fail("transport close");
    Frame();
    channel->Reject();
    Frame();
    env->Last().Handshake();
    Frame();
    EXPECT_TRUE(Events(env->Last()).empty());
    // Waiting messages are held by routines, so a count of zero shows that the lost reject was not
    // put aside for later.
    EXPECT_EQ(channel->RunningRoutines(), 0u);
}

TEST_F(RealtimeMatchChannel, SwitchedOffDropsMessagesAndEndsTheWaitingOnes) {
    Frame();
    channel->StartMatch("D", "match_2_1");
    object->SetActive(false);
    // There has been no connection yet, so if being switched off made no difference this message
    // would wait and appear after the handshake.
    channel->Reject();
    object->SetActive(true);
    env->Last().Handshake();
    Frame();
    EXPECT_TRUE(Events(env->Last()).empty());
    // Sent after the channel is on and connected, to show that switching off discards messages
    // without disabling the channel for good.
    channel->Reject();
    Frame();
    EXPECT_EQ(Events(env->Last()), Strings{"reject"});
}

TEST_F(RealtimeMatchChannel, ReconnectionAsksForTheMatchAgainAndTheLostLinkIsReportedUntilItIsBack) {
    auto& link = Connect();
    EXPECT_FALSE(lost);
    // The first connection never asks for a match.
    EXPECT_TRUE(Events(link).empty());

    // Dropped before any room: reconnects, shows the indicator, asks for nothing.
    link.Fail("transport close");
    Frame();
    EXPECT_TRUE(lost);
    ASSERT_EQ(env->links.size(), 2u);  // at once, without waiting for the back-off
    env->Last().Handshake();
    Frame();
    EXPECT_FALSE(lost);
    EXPECT_TRUE(Events(env->Last()).empty());

    Emit(env->Last(), "join", kJoin);
    RealtimeServerManager::MATCH_NAME = "match_2_1";
    // The handshake in between has reset the retries: this second loss also gets its new link
    // within one frame, not after a wait.
    env->Last().Fail("ping timeout");
    Frame();
    EXPECT_TRUE(lost);
    ASSERT_EQ(env->links.size(), 3u);
    auto& again = env->Last();
    again.Handshake();
    Frame();
    EXPECT_EQ(Events(again), Strings{R"(forceJoin {"deviceId":"D","matchName":"match_2_1","matchId":"R"})"});
    EXPECT_FALSE(lost);

    // The answer to the rejoin closes the indicator too.
    lost = true;
    // One argument, an empty log. It still counts as an answer and reaches the handler, as "logs
    // []".
    Emit(again, "reJoin", "[[]]");
    EXPECT_FALSE(lost);
    EXPECT_EQ(seen, (Strings{"join", "logs []"}));
}

// The menu switches the channel off when a search ends: the indicator goes with it, does not come back
// while the link keeps failing unused, and returns when the channel is switched on still without a link.
TEST_F(RealtimeMatchChannel, TheLostLinkIsReportedOnlyWhileTheChannelIsSwitchedOn) {
    auto& link = Connect();
    link.Fail("transport close");
    Frame();
    ASSERT_TRUE(lost);
    // The report comes from within the call, as no frame is stepped before the check; the same
    // holds for switching on again below.
    object->SetActive(false);
    EXPECT_FALSE(lost);
    // Fails the replacement link as well, so there is still no connection when the channel is
    // switched on again.
    env->Last().Fail("transport close");
    Frame();
    EXPECT_FALSE(lost);
    object->SetActive(true);
    EXPECT_TRUE(lost);
    // The next attempt comes after the back-off, and succeeds.
    const size_t attempts = env->links.size();
    // Moves the fake clock far enough for another attempt to fall due. How many links that opens
    // is left open, so the check asks only for more than before.
    env->clock.Advance(std::chrono::seconds(10));
    Frame();
    ASSERT_GT(env->links.size(), attempts);
    env->Last().Handshake();
    Frame();
    EXPECT_FALSE(lost);
}

// The server's answer to "forceJoin": the log, the result of a match settled meanwhile, or "reject" for a
// match it does not know or a result without a winner for one it called off, which end the match here. Any
// later "reject" is a search's again.
TEST_F(RealtimeMatchChannel, ARefusedRejoinLosesTheMatchAndOtherAnswersResumeIt) {
    channel->onMatchLost = [this] { seen.push_back("lost"); };
    // The trailing "reject" in each row comes from a second reject that the loop emits after the
    // answer, to show that it is treated as an ordinary one whatever came first.
    struct Case {
        const char* event;
        const char* args;
        Strings seen;
    } cases[] = {
        {"reJoin", "[[]]", {"logs []", "reject"}},
        {"endMatch", R"([{"deviceId":"E"}])", {"end E", "design match:online:match_2_1:end", "reject"}},
        {"reject", "[{}]", {"lost", "reject"}},
        // A match the server called off names no winner.
        {"endMatch", R"([{"deviceId":"","winState":2}])", {"lost", "reject"}},
    };
    // A pointer, because each row drops its link and carries on with the new one.
    auto* link = &Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Repeated for every row, since a lost match clears the room and without a room no
        // forceJoin would be sent.
        Emit(*link, "join", kJoin);
        link->Fail("transport close");
        Frame();
        link = &env->Last();
        link->Handshake();
        Frame();
        // The match name is empty because nothing here started a match; a known room is enough to
        // ask.
        ASSERT_EQ(Events(*link), Strings{R"(forceJoin {"deviceId":"D","matchName":"","matchId":"R"})"});
        seen.clear();
        Emit(*link, c.event, c.args);
        Emit(*link, "reject", "[{}]");
        // The design event of the ordinary reject is left out, so the rows list only what tells
        // the answers apart.
        seen.erase(std::remove(seen.begin(), seen.end(), "design match:online:match_2_1:reject"), seen.end());
        EXPECT_EQ(seen, c.seen);
        const bool lost = c.seen.front() == "lost";
        // A lost match clears the room name, while an answer that resumes or settles the match
        // leaves R in place.
        EXPECT_EQ(RealtimeServerManager::ROOM_NAME, lost ? "" : "R");
    }
    // A lost match is forgotten: the next drop asks for nothing.
    link->Fail("transport close");
    Frame();
    env->Last().Handshake();
    Frame();
    EXPECT_TRUE(Events(env->Last()).empty());
}

TEST_F(RealtimeMatchChannel, AServerErrorIsOnlyLogged) {
    auto& link = Connect();
    const auto logged = log.size();
    // The prefix 44 is a Socket.IO connect error, here on a link that is already connected. The
    // channel must neither run a handler nor open another link, so the count stays at one.
    link.Receive(R"(44"not allowed")");
    Frame();
    EXPECT_GT(log.size(), logged);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(env->links.size(), 1u);
}

}  // namespace
