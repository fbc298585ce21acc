/*
 * Drives a Session through whole connection lives with a fake link and a fake clock, so long waits
 * cost no real time and each server frame is a literal. A test plays the server with Receive,
 * moves time with Step, and compares the frames sent and the listener calls made, in order. A
 * frame starts with the Engine.IO packet type, and after type 4 comes the Socket.IO one, so 42 is
 * an event and 41 a disconnect. In this protocol revision the client pings and the server answers.
 * Reading through Take and TakeSent empties the record, so a later check sees just what came
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Fakes.h"
#include "engine/Log.h"
#include "net/socketio/Session.h"

namespace socketio {
namespace {

using json = Json;
using fake::FakeEnvironment;
using fake::FakeLink;
using std::chrono::milliseconds;
using State = Session::State;
using Strings = std::vector<std::string>;

// Turns each callback into one string, its name first and then its payload, so a single vector
// comparison checks which calls came, with what and in which order. A close reported before its
// disconnect would fail the match.
class RecordingListener : public SessionListener {
  public:
    void OnConnect() override { events.push_back("connect"); }
    void OnDisconnect(const std::string& reason) override { events.push_back("disconnect:" + reason); }
    void OnClose(const std::string& reason) override { events.push_back("close:" + reason); }
    void OnError(const json& data) override { events.push_back("error:" + data.dump()); }
    void OnEvent(const std::string& name, const json& args, std::optional<AckToken> ack) override {
        events.push_back("event:" + name + ":" + args.dump());
        // Overwritten with each event, and emptied by one that asks for no answer, so a test
        // copies the token before the next event arrives.
        lastAck = ack;
    }
    // Leaves an empty list behind, so a call that a test did not expect shows up in its next
    // comparison.
    Strings Take() { return std::exchange(events, {}); }

    Strings events;
    std::optional<AckToken> lastAck;
};

// Each test starts with a session that is built but not connected. The session is handed env_ and
// listener_, and members are destroyed in reverse order, so session_ must stay declared after
// them.
class SocketIoSession : public ::testing::Test {
  protected:
    void SetUp() override {
        // The session logs what it drops; keep the test output clean.
        previousSink_ = Log::SetSink([](Log::Level, std::string_view) {});
        Make("http://127.0.0.1:8081");
    }
    void TearDown() override {
        // The session goes first, so that whatever it logs while shutting down still reaches the
        // silent sink.
        session_.reset();
        Log::SetSink(previousSink_);
    }

    // A test that changes options_ does so before calling this, since the session is constructed
    // with them. The URL must be one that MakeEndpoint accepts, because its result is dereferenced
    // directly.
    void Make(const std::string& url) {
        // The old session has to be gone before the new one is built. The assignment alone would
        // construct the new one first, and for a moment two sessions would share the listener and
        // the environment.
        session_.reset();
        session_ = std::make_unique<Session>(*MakeEndpoint(url, options_.path, options_.query), options_,
                                             env_, listener_);
    }

    // Connects through a fresh link and forgets the events of getting there.
    FakeLink& Connected(int pingInterval = 25000, int pingTimeout = 20000) {
        session_->Connect();
        auto& link = env_.Last();
        link.Handshake(pingInterval, pingTimeout);
        // This is an EXPECT because GoogleTest's fatal ASSERT macros work just in functions that
        // return void.
        EXPECT_EQ(session_->GetState(), State::Connected);
        listener_.Take();
        link.TakeSent();
        // Tests go on reading destroyed and sent through this reference after the session has let
        // the link go.
        return link;
    }

    // Time stands still between calls, so a test can check the state one millisecond before a
    // deadline and again right on it.
    void Step(int ms) { env_.clock.Advance(milliseconds(ms)); }

    Options options_;
    FakeEnvironment env_;
    RecordingListener listener_;
    std::unique_ptr<Session> session_;
    Log::Sink previousSink_;
};

// The Engine.IO open packet brings State::Open without any callback; connect is reported when the
// Socket.IO CONNECT, 40, arrives. Calling Connect on a joined session opens no second link.
TEST_F(SocketIoSession, ConnectsOnlyOnceTheNamespaceIsJoined) {
    session_->Connect();
    ASSERT_EQ(env_.links.size(), 1u);
    auto& link = env_.Last();
    EXPECT_EQ(link.endpoint.target, "/socket.io/?EIO=3&transport=websocket");

    link.Accept();
    link.Receive(R"(0{"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000})");
    EXPECT_EQ(session_->GetState(), State::Open);
    EXPECT_TRUE(listener_.events.empty());

    link.Receive("40");
    EXPECT_EQ(session_->GetState(), State::Connected);
    EXPECT_EQ(listener_.Take(), Strings{"connect"});
    // The server joins "/" by itself: a CONNECT from us would run its connection handler twice.
    EXPECT_TRUE(link.sent.empty());

    session_->Connect();
    EXPECT_EQ(env_.links.size(), 1u);
}

TEST_F(SocketIoSession, JoinsAnotherNamespaceAndIgnoresTheRootOne) {
    Make("http://127.0.0.1:8082/lobby");
    session_->Connect();
    auto& link = env_.Last();
    // With false the handshake leaves the namespace unjoined, so the session's own request for
    // /lobby can be checked first.
    link.Handshake(25000, 20000, false);
    EXPECT_EQ(link.TakeSent(), Strings{"40/lobby,"});

    link.Receive("40");
    // Traffic of the root namespace must not count for /lobby: the state stays Open here, and the
    // same event is dropped again after the join.
    link.Receive(R"(42["root",1])");
    EXPECT_EQ(session_->GetState(), State::Open);
    link.Receive("40/lobby,");
    link.Receive(R"(42["root",1])");
    link.Receive(R"(42/lobby,["check",{"id":7}])");
    // The parentheses around a list of several strings keep the preprocessor from splitting the
    // macro argument at the commas inside the braces.
    EXPECT_EQ(listener_.Take(), (Strings{"connect", R"(event:check:[{"id":7}])"}));

    session_->Emit("check", json::array({{{"id", 1}}}));
    EXPECT_EQ(link.TakeSent(), Strings{R"(42/lobby,["check",{"id":1}])"});
}

// With an interval of 300 the first ping is due at 300, although an event went out at 250. The
// pong comes at 450, so the next ping is due at 750: the interval counts from the pong, as
// counting from the last ping would give 600.
TEST_F(SocketIoSession, PingsEveryIntervalAfterEachPongWhateverIsSent) {
    auto& link = Connected(300, 200);
    Step(250);
    session_->Emit("move", json::array({1}));  // sending must not put off the ping
    Step(49);
    EXPECT_EQ(link.TakeSent(), Strings{R"(42["move",1])"});
    Step(1);
    EXPECT_EQ(link.TakeSent(), Strings{"2"});

    // No second ping before the pong.
    Step(150);
    EXPECT_TRUE(link.TakeSent().empty());
    link.Receive("3");
    Step(299);
    EXPECT_TRUE(link.TakeSent().empty());
    Step(1);
    EXPECT_EQ(link.TakeSent(), Strings{"2"});
    link.Receive("3");

    // Hours of heartbeats keep the link up.
    for (int i = 0; i < 1000; ++i) {
        Step(300);
        ASSERT_EQ(link.TakeSent(), Strings{"2"});
        link.Receive("3");
    }
    EXPECT_EQ(session_->GetState(), State::Connected);
    EXPECT_TRUE(listener_.events.empty());
}

// The ping leaves at 300 and its answer is due by 500, so the session is still connected at 499.
// The loss is reported as a disconnect and then as a close, and a reconnection is left pending.
TEST_F(SocketIoSession, MissingPongEndsTheConnectionAfterPingTimeout) {
    auto& link = Connected(300, 200);
    Step(300);
    EXPECT_EQ(link.TakeSent(), Strings{"2"});
    Step(199);
    EXPECT_EQ(session_->GetState(), State::Connected);
    Step(1);
    EXPECT_EQ(listener_.Take(), (Strings{"disconnect:ping timeout", "close:ping timeout"}));
    EXPECT_TRUE(link.destroyed);
    EXPECT_EQ(session_->GetState(), State::Waiting);
}

// The event comes at 450, after the ping but before its deadline of 500, and moves the deadline to
// 450 + 300 + 200 = 950. The two checks stand at 949 and 950.
TEST_F(SocketIoSession, AnyPacketReceivedCountsAsSignOfLife) {
    auto& link = Connected(300, 200);
    Step(300);  // ping out
    Step(150);
    link.Receive(R"(42["tick",1])");  // no pong, but the server is there
    // The deadline is now pingInterval + pingTimeout after that packet.
    Step(499);
    EXPECT_EQ(session_->GetState(), State::Connected);
    Step(1);
    EXPECT_EQ(session_->GetState(), State::Waiting);
    EXPECT_EQ(listener_.Take(), (Strings{"event:tick:[1]", "disconnect:ping timeout", "close:ping timeout"}));
}

TEST_F(SocketIoSession, SilentServerBeforeTheFirstPingIsDetectedToo) {
    Connected(300, 200);
    // The ping goes out at 300 and its deadline is 200 later; nothing arrives at all.
    Step(499);
    EXPECT_EQ(session_->GetState(), State::Connected);
    Step(1);
    EXPECT_EQ(session_->GetState(), State::Waiting);
}

TEST_F(SocketIoSession, ReconnectsWithGrowingDelaysUntilItSucceeds) {
    env_.random = 0.0;  // no jitter: 1000, 2000, 4000, 5000, 5000
    session_->Connect();
    const int expected[] = {1000, 2000, 4000, 5000, 5000, 5000};
    for (int delay : expected) {
        SCOPED_TRACE(delay);
        // Counted before the failure, so a link opened at once instead of after the delay is
        // caught as well.
        const auto links = env_.links.size();
        env_.Last().Fail("transport error");
        EXPECT_EQ(listener_.Take(),
                  (Strings{R"(error:"connection failed: transport error")", "close:transport error"}));
        Step(delay - 1);
        EXPECT_EQ(env_.links.size(), links);
        Step(1);
        EXPECT_EQ(env_.links.size(), links + 1);
    }
    // The first Connect is not counted: seven links exist by now, but six of them are
    // reconnections.
    EXPECT_EQ(session_->Attempts(), 6u);

    // Success resets the count: the next drop waits the first delay again.
    env_.Last().Handshake();
    EXPECT_EQ(listener_.Take(), Strings{"connect"});
    EXPECT_EQ(session_->Attempts(), 0u);
    env_.Last().Fail("transport close");
    EXPECT_EQ(listener_.Take(), (Strings{"disconnect:transport close", "close:transport close"}));
    const auto links = env_.links.size();
    Step(999);
    EXPECT_EQ(env_.links.size(), links);
    Step(1);
    EXPECT_EQ(env_.links.size(), links + 1);
}

// The link fails after each step of a connection's life in turn: every time exactly one reconnection is due
// and nothing of the old connection keeps running.
TEST_F(SocketIoSession, RecoversFromAFailureAtEveryStep) {
    // Each step builds on the state the one before it left. The emit registers a callback, so a
    // pending ack is among the things that must end with the link.
    const std::vector<std::function<void(FakeLink&)>> steps = {
        [](FakeLink& link) { link.Accept(); },
        [](FakeLink& link) { link.Receive(R"(0{"sid":"a","pingInterval":300,"pingTimeout":200})"); },
        [](FakeLink& link) { link.Receive("40"); },
        [this](FakeLink&) { session_->Emit("move", json::array({1}), [](bool, const json&) {}); },
        [this](FakeLink&) { Step(300); },  // ping out
        [](FakeLink& link) { link.Receive("3"); },
    };
    // The third step delivers the namespace's CONNECT. From then on the listener has seen connect
    // and is owed exactly one disconnect; before that it gets none, just the close.
    const std::size_t joinedAfter = 3;
    // The bound is inclusive: 0 fails an untouched link, and 6 fails one that has been through the
    // whole list.
    for (std::size_t failAt = 0; failAt <= steps.size(); ++failAt) {
        SCOPED_TRACE(testing::Message() << "failing after " << failAt << " steps");
        Make("http://127.0.0.1:8081");
        // The previous round's session was replaced before its links go, and emptying the listener
        // afterwards drops the connect with which that round ended.
        env_.links.clear();
        listener_.Take();
        session_->Connect();
        for (std::size_t i = 0; i < failAt; ++i) steps[i](env_.Last());
        // Kept in a variable of its own, since Last means the new link once the reconnection has
        // started.
        auto old = env_.links.back();
        old->Fail("transport error");

        EXPECT_TRUE(old->destroyed);
        EXPECT_EQ(session_->GetState(), State::Waiting);
        EXPECT_EQ(env_.clock.Pending(), 1u);  // the reconnection delay, nothing else
        const auto events = listener_.Take();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "close:transport error");
        const bool joined = failAt >= joinedAfter;
        EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect:transport error"), joined ? 1 : 0);

        // This relies on the environment's default draw not stretching the first delay beyond 1000
        // ms.
        Step(1000);
        ASSERT_EQ(env_.links.size(), 2u);
        env_.Last().Handshake(300, 200);
        EXPECT_EQ(session_->GetState(), State::Connected);
    }
}

TEST_F(SocketIoSession, JitterFollowsTheRandomDraw) {
    // The draw sets both size and direction: 0.99 times the jitter factor 0.5 is 495 of the 1000
    // ms, and the odd digit 9 adds it, giving 1495.
    env_.random = 0.99;  // odd tenths digit: up by 49.5 %
    Connected();
    env_.Last().Fail();
    const auto links = env_.links.size();
    Step(1494);
    EXPECT_EQ(env_.links.size(), links);
    Step(1);
    EXPECT_EQ(env_.links.size(), links + 1);
}

// Two reconnections on top of the first attempt make three links. When the third fails, the usual
// error and close are followed by a final error, and the state is Closed instead of Waiting.
TEST_F(SocketIoSession, GivesUpAfterTheConfiguredAttempts) {
    options_.reconnectionAttempts = 2;
    Make("http://127.0.0.1:8081");
    session_->Connect();
    env_.Last().Fail();
    Step(1000);
    env_.Last().Fail();
    Step(2000);
    EXPECT_EQ(env_.links.size(), 3u);
    listener_.Take();
    env_.Last().Fail();
    EXPECT_EQ(listener_.Take(), (Strings{R"(error:"connection failed: transport error")",
                                         "close:transport error", R"(error:"reconnection failed")"}));
    Step(60000);
    EXPECT_EQ(env_.links.size(), 3u);
    EXPECT_EQ(session_->GetState(), State::Closed);

    // An explicit Connect starts over.
    session_->Connect();
    EXPECT_EQ(env_.links.size(), 4u);
}

// The limit covers more than the upgrade: accepting the link does not stop it, so the session is
// still Connecting at 2999. At 3000 the attempt ends like a lost link, with a reconnection to
// follow.
TEST_F(SocketIoSession, AttemptThatNeverCompletesTimesOut) {
    options_.timeout = milliseconds(3000);
    Make("http://127.0.0.1:8081");
    session_->Connect();
    env_.Last().Accept();  // the upgrade works, but no open packet comes
    Step(2999);
    EXPECT_EQ(session_->GetState(), State::Connecting);
    Step(1);
    EXPECT_EQ(listener_.Take(), (Strings{R"(error:"connection failed: timeout")", "close:timeout"}));
    EXPECT_TRUE(env_.links[0]->destroyed);
    EXPECT_EQ(session_->GetState(), State::Waiting);
}

// A 41 is a deliberate goodbye from the server, so unlike a lost link it leads to Closed with no
// reconnection pending.
TEST_F(SocketIoSession, ServerDisconnectDoesNotReconnectButConnectDoes) {
    auto& link = Connected();
    link.Receive("41");
    EXPECT_EQ(listener_.Take(), (Strings{"disconnect:io server disconnect", "close:io server disconnect"}));
    EXPECT_EQ(session_->GetState(), State::Closed);
    Step(60000);
    EXPECT_EQ(env_.links.size(), 1u);

    session_->Connect();
    EXPECT_EQ(env_.links.size(), 2u);
}

// After a close by the server the owner may ask for a new connection; it comes after the delays a lost
// link waits, never at once, and asking again while waiting or connected changes nothing.
TEST_F(SocketIoSession, ReconnectAfterAServerDisconnectWaitsTheReconnectionDelays) {
    env_.random = 0.0;  // no jitter
    auto& link = Connected();
    session_->Reconnect();
    EXPECT_EQ(session_->GetState(), State::Connected);
    link.Receive("41");
    listener_.Take();
    session_->Reconnect();
    session_->Reconnect();
    EXPECT_EQ(session_->GetState(), State::Waiting);
    // Asking twice must not start two delays, or two links would open when they run out.
    EXPECT_EQ(env_.clock.Pending(), 1u);
    Step(999);
    EXPECT_EQ(env_.links.size(), 1u);
    Step(1);
    ASSERT_EQ(env_.links.size(), 2u);
    env_.Last().Fail();
    // The delays go on growing after Reconnect: this failure is followed by the second delay, 2000
    // ms, and not by another 1000.
    Step(1999);
    EXPECT_EQ(env_.links.size(), 2u);
    Step(1);
    ASSERT_EQ(env_.links.size(), 3u);
    env_.Last().Handshake();
    EXPECT_EQ(session_->GetState(), State::Connected);
}

// The 41 goes out before the link is dropped, and both callbacks carry the client's own reason.
// Ten minutes of silence, far beyond the 5000 ms cap on delays, show that no reconnection was
// scheduled.
TEST_F(SocketIoSession, CloseLeavesPolitelyAndStaysClosed) {
    auto& link = Connected();
    session_->Close();
    EXPECT_EQ(link.sent, Strings{"41"});
    EXPECT_TRUE(link.destroyed);
    EXPECT_EQ(listener_.Take(), (Strings{"disconnect:io client disconnect", "close:io client disconnect"}));
    Step(600000);
    EXPECT_EQ(env_.links.size(), 1u);
    EXPECT_EQ(session_->GetState(), State::Closed);
}

TEST_F(SocketIoSession, CloseWhileWaitingCancelsTheReconnection) {
    session_->Connect();
    env_.Last().Fail();
    listener_.Take();
    session_->Close();
    // The failed attempt already had its close reported, so giving up the wait brings no second
    // one.
    EXPECT_TRUE(listener_.events.empty());
    Step(600000);
    EXPECT_EQ(env_.links.size(), 1u);
}

TEST_F(SocketIoSession, ConnectWhileWaitingTriesAtOnce) {
    Connected();
    env_.Last().Fail("transport close");
    EXPECT_EQ(session_->GetState(), State::Waiting);
    session_->Connect();
    EXPECT_EQ(env_.links.size(), 2u);
    // The cancelled delay does not start a third link later.
    env_.Last().Handshake();
    // Longer than the 5000 ms cap on delays, so a timer that had survived Connect would have fired
    // by now.
    Step(6000);
    EXPECT_EQ(env_.links.size(), 2u);
}

// Three events meet a session that cannot send: before Connect, between the upgrade and the join,
// and during the wait. None of them is queued, so the first frame on the new link is the fourth
// event.
TEST_F(SocketIoSession, DropsEmitsWhileDisconnectedAndNeverReplaysThem) {
    session_->Emit("move", json::array({1}));
    session_->Connect();
    auto& first = env_.Last();
    first.Accept();
    session_->Emit("move", json::array({2}));  // upgraded, not joined yet
    first.Receive(R"(0{"sid":"a","pingInterval":25000,"pingTimeout":20000})");
    first.Receive("40");
    EXPECT_TRUE(first.sent.empty());

    first.Fail("transport close");
    session_->Emit("move", json::array({3}));
    Step(1000);
    env_.Last().Handshake();
    EXPECT_TRUE(env_.Last().sent.empty());
    session_->Emit("move", json::array({4}));
    EXPECT_EQ(env_.Last().sent, Strings{R"(42["move",4])"});
}

TEST_F(SocketIoSession, MalformedInputIsDroppedAndTheSessionGoesOn) {
    auto& link = Connected(300, 200);
    // Besides broken text the list holds well-formed frames that must have no effect: an ack for
    // id 5, which was not asked for, a second open packet, the Engine.IO types 5 and 6, and events
    // named like the session's own notifications, which must not pass for real ones.
    for (const char* frame : {
             "",
             "x",
             "9",
             "b4AAAA",
             "4",
             "47",
             "4x",
             R"(42{"a":1})",
             R"(42"move")",
             "42[]",
             "42[1]",
             R"(42["move")",
             R"(42["e","\udc00"])",
             R"(451-["a",{"_placeholder":true,"num":0}])",
             "43",
             R"(435["late"])",
             R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})",
             "5",
             "6",
             "42\xff\xfe",
             R"(44)",
             R"(42["connect"])",
             R"(42["disconnect","io server disconnect"])",
             R"(42["error",1])",
             R"(42["close"])",
         }) {
        SCOPED_TRACE(frame);
        link.Receive(frame);
        ASSERT_EQ(session_->GetState(), State::Connected);
    }
    EXPECT_EQ(listener_.Take(), Strings{"error:null"});  // the bare ERROR packet
    link.Receive(R"(42["move",{"cell":{"x":5,"y":2}}])");
    EXPECT_EQ(listener_.Take(), Strings{R"(event:move:[{"cell":{"x":5,"y":2}}])"});
    // The second open packet changed no timing: the ping still comes at 300.
    Step(300);
    EXPECT_EQ(link.TakeSent(), Strings{"2"});
}

// An interval given as text makes the open packet unusable and ends the attempt. No disconnect is
// reported, because the listener was not told of a connect.
TEST_F(SocketIoSession, MalformedHandshakeFailsTheAttempt) {
    session_->Connect();
    env_.Last().Accept();
    env_.Last().Receive("40");  // before the open packet: dropped
    env_.Last().Receive(R"(0{"sid":"a","pingInterval":"soon"})");
    EXPECT_EQ(listener_.Take(), (Strings{R"(error:"connection failed: parse error")", "close:parse error"}));
    EXPECT_EQ(session_->GetState(), State::Waiting);
}

// The engine's close, 1, differs from the 41 of Socket.IO: it counts as a lost link, so the
// session waits to reconnect instead of staying Closed.
TEST_F(SocketIoSession, AnswersServerPingsAndTakesEngineCloseAsTransportClose) {
    auto& link = Connected();
    link.Receive("2");
    EXPECT_EQ(link.TakeSent(), Strings{"3"});
    link.Receive("1");
    EXPECT_EQ(listener_.Take(), (Strings{"disconnect:transport close", "close:transport close"}));
    EXPECT_EQ(session_->GetState(), State::Waiting);
}

TEST_F(SocketIoSession, ErrorPacketIsReportedAndKeepsTheLink) {
    auto& link = Connected();
    link.Receive(R"(44{"message":"not allowed"})");
    EXPECT_EQ(listener_.Take(), Strings{R"(error:{"message":"not allowed"})"});
    EXPECT_EQ(session_->GetState(), State::Connected);
}

TEST_F(SocketIoSession, AcknowledgementsResolveOnceWhateverHappens) {
    options_.ackTimeout = milliseconds(5000);
    Make("http://127.0.0.1:8081");
    auto& link = Connected();
    Strings results;
    auto record = [&results](const char* name) {
        // The callback keeps the name as a bare pointer, which lasts because the names passed here
        // are string literals.
        return [&results, name](bool ok, const json& args) {
            results.push_back(std::string(name) + (ok ? ":ok:" : ":failed:") + args.dump());
        };
    };
    session_->Emit("a", json::array({1}), record("a"));
    session_->Emit("b", json::array(), record("b"));
    session_->Emit("c", json::array(), record("c"));
    // Ids count up from 0 in the order of the calls: 420 reads as message, event, id 0.
    EXPECT_EQ(link.TakeSent(), (Strings{R"(420["a",1])", R"(421["b"])", R"(422["c"])"}));

    link.Receive(R"(430[{"ok":true}])");
    link.Receive(R"(430["again"])");  // a second answer to the same id is dropped
    Step(4999);
    EXPECT_EQ(results, Strings{R"(a:ok:[{"ok":true}])"});
    link.Receive("2");  // keep the link alive
    Step(1);
    // The answered callback is not run again by the timeout. The other two were sent at 0 and run
    // out at 5000, with false and an empty array.
    EXPECT_EQ(results, (Strings{R"(a:ok:[{"ok":true}])", "b:failed:[]", "c:failed:[]"}));

    // Pending acks fail as soon as the link drops, since the new connection will never answer them.
    session_->Emit("d", json::array(), record("d"));
    link.Fail("transport close");
    EXPECT_EQ(results.back(), "d:failed:[]");
    // Without a connection the callback fails during Emit itself, so its caller is not left
    // waiting.
    session_->Emit("e", json::array(), record("e"));
    EXPECT_EQ(results.back(), "e:failed:[]");
    EXPECT_EQ(results.size(), 5u);
}

// In 427 the 7 is the id the server wants back, and the answer repeats it as 437. An id has
// meaning just on the connection it came from; sent on a later one, it could answer a different
// question numbered 7.
TEST_F(SocketIoSession, AnswersTheServersAckRequestsOnTheSameConnectionOnly) {
    auto& first = Connected();
    first.Receive(R"(427["question",{"q":1}])");
    EXPECT_EQ(listener_.Take(), Strings{R"(event:question:[{"q":1}])"});
    ASSERT_TRUE(listener_.lastAck);
    const auto token = *listener_.lastAck;
    EXPECT_EQ(token.id, 7u);
    session_->SendAck(token, json::array({"yes"}));
    EXPECT_EQ(first.TakeSent(), Strings{R"(437["yes"])"});

    first.Fail("transport close");
    Step(1000);
    auto& second = env_.Last();
    second.Handshake();
    session_->SendAck(token, json::array());
    EXPECT_TRUE(second.sent.empty());
}

// Destruction sends 41 and drops the link as Close does, but discards the pending callback without
// running it. No timer may remain, since one that fired later would reach a session that no longer
// exists.
TEST_F(SocketIoSession, DestroyingTheSessionLeavesAndStopsEverything) {
    auto& link = Connected();
    session_->Emit("a", json::array(),
                   [](bool, const json&) { FAIL() << "no ack callback after destruction"; });
    link.TakeSent();
    session_.reset();
    EXPECT_EQ(link.sent, Strings{"41"});
    EXPECT_TRUE(link.destroyed);
    EXPECT_EQ(env_.clock.Pending(), 0u);
}

}  // namespace
}  // namespace socketio
