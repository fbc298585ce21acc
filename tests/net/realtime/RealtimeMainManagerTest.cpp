/*
 * Tests the lobby channel, RealtimeMainManager, which carries friend requests, invitations, online
 * checks and the player's announcement. The fixture sets user 42 as the current user and turns
 * each callback into a line of text, so that one list shows which callbacks ran, with what and in
 * which order. A test calls a sender or lets the server emit an event, steps a frame, and compares
 * exact text. Events() empties the link's record of sent frames, so each check covers only what
 * was written since the one before.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ChannelFixture.h"
#include "net/RealtimeMainManager.h"

namespace {

using Strings = std::vector<std::string>;

// Adds a signed-in player and recording callbacks to the shared channel fixture.
class RealtimeLobbyChannel : public ChannelFixture<RealtimeMainManager> {
  protected:
    void SetUp() override {
        // Has to come first, as it creates the channel the callbacks below are set on.
        ChannelFixture::SetUp();
        Models::User user;
        user.ID = 42;
        user.deviceId = "D";
        user.name = "N";
        user.tag = "#K7Q2MXD";
        Models::User::SetInstance(user);
        channel->OnStartMatchAction() = [this](const StartMatch& s) {
            seen.push_back("invite " + Models::Write(s));
        };
        channel->OnRejectAction() = [this](const StartMatch& s) {
            seen.push_back("reject " + Models::Write(s));
        };
        channel->OnAddFriendAation() = [this](const AddFriendStruct& a) {
            seen.push_back("friend " + Models::Write(a));
        };
        channel->OnAcceptFriendAction() = [this](const AcceptFriendStruct& a) {
            seen.push_back("accept " + Models::Write(a));
        };
        channel->onCheckUserState = [this](const CheckOnlineUser& c) {
            seen.push_back("state " + Models::Write(c));
        };
        channel->onDesignEvent = [this](const std::string& e) { seen.push_back("design " + e); };
    }
    void TearDown() override {
        // The current user is shared by the whole process, so it is reset for the tests that
        // follow.
        Models::User::SetInstance({});
        ChannelFixture::TearDown();
    }

    Strings seen;
};

// Key order in the expected text is part of the check. The invitation's match name is built from
// the inviter's id, so user 42 invites to "friend_42". A rejection sends the received invitation
// back as it came, with user 7 still as the sender.
TEST_F(RealtimeLobbyChannel, EachSenderWritesItsRecordInMemberOrder) {
    auto& link = Connect();
    const auto& user = Models::User::Instance();
    channel->InviteFriend(user, 7);
    channel->AcceptFriendRequest(42, 9);
    channel->AddPlayer(user);
    channel->AddFriendRequest("#ABC");
    channel->Check(42, 7);
    channel->RejectInvitation(StartMatch{7, "Sara", 42, "friend_7"});
    Frame();
    EXPECT_EQ(Events(link),
              (Strings{
                  R"(startMatch {"userId":42,"userName":"N","friendId":7,"matchName":"friend_42"})",
                  R"(acceptFriendRequest {"playerOneId":42,"playerTwoId":9})",
                  R"(addPlayer {"deviceId":"D","userTag":"#K7Q2MXD","userId":42})",
                  R"(addFriendRequest {"friendTag":"#ABC"})",
                  R"(check {"userId":42,"checkId":7})",
                  R"(reject {"userId":7,"userName":"Sara","friendId":42,"matchName":"friend_7"})",
              }));
}

// Another player's "userState" question is answered with state 2 while the match view is visible
// and 0 when it is hidden or there is none. In the answer, id is 42 and firstId is the player who
// asked.
TEST_F(RealtimeLobbyChannel, StateQuestionsAreAnsweredFromTheMatchViewsVisibility) {
    SceneObject& matchView = SceneManager::Root().AddChild("MatchGo");
    SceneObject& board = matchView.AddChild("Board");
    // The channel is given the child, but the test switches off the parent. The answer must
    // therefore follow real visibility and not the child's own flag.
    channel->_matchGo = &board;
    auto& link = Connect();
    Emit(link, "userState", R"([{"userId":5,"checkId":42}])");
    matchView.SetActive(false);
    Emit(link, "userState", R"([{"userId":6,"checkId":42}])");
    channel->_matchGo = nullptr;
    // The argument may also be a string that holds the record's JSON text.
    Emit(link, "userState", R"(["{\"userId\":8,\"checkId\":42}"])");
    EXPECT_EQ(Events(link), (Strings{R"(userState {"id":42,"firstId":5,"state":2})",
                                     R"(userState {"id":42,"firstId":6,"state":0})",
                                     R"(userState {"id":42,"firstId":8,"state":0})"}));
}

// Accepting a friend and rejecting an invitation each report a design event as well, right after
// their own callback. The one for the friend ends in the id and name of the signed-in user, 42 and
// N.
TEST_F(RealtimeLobbyChannel, ServerEventsReachTheirCallbacks) {
    auto& link = Connect();
    Emit(link, "check", R"([{"id":7,"firstId":42,"state":1}])");
    Emit(link, "addFriendRequest", R"([{"friendTag":"#K7Q2MXD"}])");
    Emit(link, "acceptFriendRequest", R"([{"playerOneId":9,"playerTwoId":42}])");
    Emit(link, "startMatch", R"([{"userId":7,"userName":"Sara","friendId":42,"matchName":"friend_7"}])");
    Emit(link, "reject", R"([{"userId":42,"userName":"N","friendId":7,"matchName":"friend_42"}])");
    EXPECT_EQ(seen, (Strings{R"(state {"id":7,"firstId":42,"state":1})", R"(friend {"friendTag":"#K7Q2MXD"})",
                             R"(accept {"playerOneId":9,"playerTwoId":42})", "design friend:accept:42:N",
                             R"(invite {"userId":7,"userName":"Sara","friendId":42,"matchName":"friend_7"})",
                             R"(reject {"userId":42,"userName":"N","friendId":7,"matchName":"friend_42"})",
                             "design match:online:friend:reject"}));
}

TEST_F(RealtimeLobbyChannel, BadServerDataIsLoggedAndDropped) {
    auto& link = Connect();
    // Each entry breaks in its own way, among them a missing argument, a negative id, cut-off JSON
    // text, a number where text belongs, an array or null in place of the record, and an id given
    // as text.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"check", "[]"},
        {"check", R"([{"id":-7,"firstId":42,"state":1}])"},
        {"check", R"(["{\"id\":"])"},
        {"addFriendRequest", R"([{"friendTag":5}])"},
        {"acceptFriendRequest", R"([[9,42]])"},
        {"startMatch", R"([{"userId":"7"}])"},
        {"reject", "[null]"},
        {"userState", R"([{"userId":true}])"},
    };
    for (const auto& [event, args] : bad) {
        SCOPED_TRACE(event + " " + args);
        const auto logged = log.size();
        Emit(link, event, args);
        EXPECT_GT(log.size(), logged);
    }
    EXPECT_TRUE(seen.empty());
    // The unreadable "userState" question must not be answered either.
    EXPECT_TRUE(Events(link).empty());
    // A good event after the bad ones shows that the channel still listens.
    Emit(link, "check", R"([{"id":7,"firstId":42,"state":2}])");
    EXPECT_EQ(seen, Strings{R"(state {"id":7,"firstId":42,"state":2})"});
}

TEST_F(RealtimeLobbyChannel, MessagesBeforeTheFirstConnectionWaitForItAndEveryReconnectionAnnouncesAgain) {
    Frame();
    auto& link = env->Last();
    channel->AddPlayer(Models::User::Instance());
    channel->Check(42, 7);
    channel->Check(42, 8);
    Frame();
    // The link exists by now but its handshake is not done, so the three messages must still be
    // waiting.
    EXPECT_TRUE(link.sent.empty());
    link.Handshake();
    Frame();
    EXPECT_EQ(Events(link),
              (Strings{R"(addPlayer {"deviceId":"D","userTag":"#K7Q2MXD","userId":42})",
                       R"(check {"userId":42,"checkId":7})", R"(check {"userId":42,"checkId":8})"}));

    // A drop is only logged; the next connection announces the player again, and nothing else.
    link.Fail("transport close");
    Frame();
    // Long enough to pass the delay before the next connection attempt.
    env->clock.Advance(std::chrono::seconds(10));
    Frame();
    ASSERT_EQ(env->links.size(), 2u);
    env->Last().Handshake();
    Frame();
    EXPECT_EQ(Events(env->Last()), Strings{R"(addPlayer {"deviceId":"D","userTag":"#K7Q2MXD","userId":42})"});
    EXPECT_TRUE(seen.empty());
}

// The server closes a connection that names no player. Before sign-in nothing reconnects (the new
// connection would be closed again); the announcement opens the channel again, and from then on every close
// by the server is followed by a new connection after the usual delay, which announces the player again.
TEST_F(RealtimeLobbyChannel, AfterAServerCloseTheChannelComesBackOnceThereIsAPlayerToAnnounce) {
    env->random = 0.0;  // no jitter: the first delay is 1 s
    const std::string announcement = R"(addPlayer {"deviceId":"D","userTag":"#K7Q2MXD","userId":42})";
    // "41" is the Socket.IO packet by which the server closes the connection, as opposed to a link
    // that fails.
    Connect().Receive("41");
    Frame();
    env->clock.Advance(std::chrono::minutes(10));
    Frame();
    EXPECT_EQ(env->links.size(), 1u);

    // Opens the second link within the next frame; the clock is not moved for it.
    channel->AddPlayer(Models::User::Instance());
    Frame();
    ASSERT_EQ(env->links.size(), 2u);
    env->Last().Handshake();
    Frame();
    EXPECT_EQ(Events(env->Last()), Strings{announcement});

    env->Last().Receive("41");
    Frame();
    // Pins the delay at exactly one second: no new link after 999 ms, one after a millisecond
    // more.
    env->clock.Advance(std::chrono::milliseconds(999));
    Frame();
    EXPECT_EQ(env->links.size(), 2u);
    env->clock.Advance(std::chrono::milliseconds(1));
    Frame();
    ASSERT_EQ(env->links.size(), 3u);
    env->Last().Handshake();
    Frame();
    EXPECT_EQ(Events(env->Last()), Strings{announcement});
}

// What the player sends waits for the first connection; once the channel has been up, a sender whose event
// cannot go out says so, and nothing of it is sent later.
TEST_F(RealtimeLobbyChannel, SendersReportTheEventsTheyDropWhileTheChannelIsDown) {
    const auto& user = Models::User::Instance();
    // Pairs the text an event must have on the wire with the call that sends it. The call returns
    // whether the event was taken.
    const std::vector<std::pair<std::string, std::function<bool()>>> senders = {
        {R"(addFriendRequest {"friendTag":"#ABC"})", [&] { return channel->AddFriendRequest("#ABC"); }},
        {R"(acceptFriendRequest {"playerOneId":42,"playerTwoId":9})",
         [&] { return channel->AcceptFriendRequest(42, 9); }},
        {R"(startMatch {"userId":42,"userName":"N","friendId":7,"matchName":"friend_42"})",
         [&] { return channel->InviteFriend(user, 7); }},
    };
    Frame();
    Strings all;
    for (const auto& [event, send] : senders) {
        SCOPED_TRACE(event);
        // True already means accepted, not sent: there has been no handshake yet, and the events
        // go out after it in the order of the calls.
        EXPECT_TRUE(send());
        all.push_back(event);
    }
    env->Last().Handshake();
    Frame();
    EXPECT_EQ(Events(env->Last()), all);

    env->Last().Fail("transport close");
    Frame();
    for (const auto& [event, send] : senders) {
        SCOPED_TRACE(event);
        EXPECT_FALSE(send());
    }
    env->clock.Advance(std::chrono::seconds(10));
    Frame();
    ASSERT_EQ(env->links.size(), 2u);
    env->Last().Handshake();
    Frame();
    // Empty means that the refused events are not sent late. There is no announcement either,
    // because AddPlayer() was not called in this test.
    EXPECT_TRUE(Events(env->Last()).empty());
    for (const auto& [event, send] : senders) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(send());
        Frame();
        EXPECT_EQ(Events(env->Last()), Strings{event});
    }
}

}  // namespace
