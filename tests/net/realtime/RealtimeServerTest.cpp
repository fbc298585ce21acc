// Both channels against the real development server over loopback. The device under test uses the channel
// components; the other device of a match or friendship is a plain Socket.IO client that the test drives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "CuttableRelay.h"
#include "DevServer.h"
#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "net/socketio/Client.h"

namespace {

using namespace std::chrono_literals;
using Json = socketio::Json;

// Short bot and turn waits keep the channel tests fast.
DevServer::Options Timings(double botWaitSeconds, double turnSeconds) {
    // Fields left out here keep the defaults DevServer::Options gives them.
    DevServer::Options options;
    options.server = {{"botWaitSeconds", botWaitSeconds}, {"turnSeconds", turnSeconds}};
    return options;
}
using Strings = std::vector<std::string>;

// Atomic because the increments that matter come from threads other than the main one. SetUp
// resets it to 0 and each test ends by expecting it to be still 0.
std::atomic<int> offMainThread{0};

// Counts rather than asserts, so a handler that ran on the wrong thread shows up in the test's
// final check instead of inside a callback.
void CheckThread() {
    if (!Dispatcher::IsMainThread()) ++offMainThread;
}

// Runs frames, as the game's loop does, until done() holds or the deadline passes (a broken run ends
// instead of hanging; nothing is asserted about time).
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // With a REST request in flight, the wait is spent in the request manager so that its
        // reply can make progress; otherwise a plain 1 ms sleep paces the loop.
        if (RequestManager::Instance().InFlight() > 0)
            RequestManager::Instance().Poll(5ms);
        else
            std::this_thread::sleep_for(1ms);  // poll interval: leaves the CPU to the server meanwhile
        SceneManager::Frame(1 / 60.0f);
        // Checked after the frame, so at least one frame runs even if the condition already holds,
        // and a condition met in the last frame still wins over the deadline. Because done() is
        // called once per frame, it may itself do work, as the offline question at the end of the
        // lobby test does.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
}

// The suite's tests share one server, so accounts from earlier tests may still be there; the
// random suffix, 0 to 999999999, keeps a repeated name from colliding with an earlier device id.
std::string UniqueDeviceId(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    return "rt-" + name + "-" + std::to_string(random() % 1000000000);
}

// The other device: a plain client that records what it receives.
struct Peer {
    // The handlers capture this, so a Peer must stay at one address for its whole life; its users
    // hold it by unique_ptr. They also keep the raw event pointers, which is fine for string
    // literals but would dangle for temporary strings.
    Peer(const std::string& uri, std::initializer_list<const char*> events)
        : client(std::make_unique<socketio::Client>(uri)) {
        for (const char* event : events) {
            client->On(event, [this, event](const Json& args) {
                CheckThread();
                // Just the first argument of an event is kept; an event without arguments is
                // stored as null JSON, so it still counts.
                seen.emplace_back(event, args.empty() ? Json() : args.front());
            });
        }
        // Connecting comes after the handlers are registered, so no early event can slip by
        // unrecorded.
        client->Connect();
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& entry : seen) n += entry.first == event;
        return n;
    }
    // Searches from the newest entry back and gives nullptr if the event never came. The pointer
    // goes into seen, so it may dangle once another event is recorded; use it before pumping
    // again.
    const Json* Last(const std::string& event) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->first == event) return &it->second;
        return nullptr;
    }

    std::unique_ptr<socketio::Client> client;
    std::vector<std::pair<std::string, Json>> seen;
    std::string deviceId;  // the peer's own device id, set when it is seated
};

class RealtimeAgainstServer : public ::testing::Test {
  protected:
    // One server serves the whole suite, with a 5 second bot wait and 2 second turns. A test that
    // has to stop its server starts its own instead.
    static void SetUpTestSuite() { server = std::make_unique<DevServer>(Timings(5.0, 2.0)); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server->error().empty()) << server->error();
        Dispatcher::BindMainThread();
        saved_ = Settings::Current();
        previousSink_ = Log::SetSink([](Log::Level, std::string_view) {});
        Use(*server);
        offMainThread = 0;
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME = "match_2_1";
        GameConstant::MatchName = "match_2_1";
    }
    void TearDown() override {
        peers_.clear();
        SceneManager::Shutdown();
        Dispatcher::Drain();
        RealtimeServerManager::ROOM_NAME.clear();
        RealtimeServerManager::MATCH_NAME.clear();
        GameConstant::MatchName.clear();
        Models::User::SetInstance({});
        Settings::Current() = saved_;
        Log::SetSink(previousSink_);
    }

    // Points the process at one server. The salt is copied into the request manager separately, so
    // the two must change together, and before any sign-up or channel that should reach that
    // server.
    static void Use(const DevServer& running) {
        Settings::Current().FromJson(running.settings());
        RequestManager::Instance().hashSalt = Settings::Current().hashSalt;
    }

    // A new account through the REST client.
    Models::User SignUp(const std::string& name) {
        auto& rest = SceneManager::Root().AddChild("Rest").AddComponent<ServerManager>();
        rest.deviceId = UniqueDeviceId(name);
        // Progress code: 0 waiting, 1 registered, -1 registration failed, -2 or -3 login failed.
        // It stays 1 while the login runs, so the second wait ends on a user or a negative value,
        // and a failure prints which callback fired.
        int state = 0;
        rest.Register(
            name, [&] { state = 1; }, [&] { state = -1; });
        EXPECT_TRUE(PumpUntil([&] { return state != 0; }));
        EXPECT_EQ(state, 1);
        std::optional<Models::User> user;
        rest.Login([&](Models::User u) { user = std::move(u); }, [&] { state = -2; }, [&] { state = -3; });
        EXPECT_TRUE(PumpUntil([&] { return user.has_value() || state < 0; }));
        EXPECT_TRUE(user.has_value()) << state;
        // On failure the caller gets a default User. EXPECT is used above because gtest's ASSERT
        // macros need a function returning void.
        return user.value_or(Models::User{});
    }

    Peer& AddPeer(const std::string& uri, std::initializer_list<const char*> events) {
        // The vector holds pointers, so the returned reference stays valid when more peers are
        // added.
        peers_.push_back(std::make_unique<Peer>(uri, events));
        Peer& peer = *peers_.back();
        EXPECT_TRUE(PumpUntil([&] { return peer.client->IsConnected(); }));
        return peer;
    }

    // The match channel of the device under test, its handlers recording into `events` with the turn
    // counter as it stands when they run.
    RealtimeServerManager& MatchChannel(const std::string& deviceId, const std::string& uri = {}) {
        auto& channel =
            SceneManager::Root().AddChild("RealtimeServerManager").AddComponent<RealtimeServerManager>();
        channel.deviceId = deviceId;
        channel.socketUri = uri;
        channel.socketOptions.backoff = {100ms, 400ms, 0.5};
        auto record = [this](std::string text) {
            CheckThread();
            events.push_back(text + " @" + std::to_string(turnNumber));
        };
        channel.OnJoinRecieve = [record] { record("join"); };
        channel.onTick = [this, record](const Models::Tick& t) {
            // The number a match would hold once it has applied the tick.
            turnNumber = t.tickNumber;
            if (t.tickType == TickType::TIME_OUT)
                record("timeOut");
            else
                record((t.tickType == TickType::MOVE ? "move " : "addWall ") + t.data.value("deviceId", ""));
        };
        channel.onEndMatchReceive = [record](const EndMatchStruct& e) { record("endMatch " + e.deviceId); };
        channel.onLastLogs = [this, record](const std::vector<Models::Tick>& t) {
            lastLogs = t;
            record("reJoin");
        };
        channel.onReject = [record] { record("reject"); };
        channel.onMatchLost = [record] { record("lost"); };
        channel.onDesignEvent = [record](const std::string& e) { record("design " + e); };
        return channel;
    }

    // Counts records that begin with the prefix: rfind with position 0 can match at the start
    // alone. Thus "join" does not match "reJoin @1", while "endMatch" matches whichever winner
    // follows.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    // Seats the channel's user and the peer's user in one arena room.
    void Pair(RealtimeServerManager& channel, const Models::User& mine, Peer& peer,
              const Models::User& theirs) {
        channel.StartMatch(mine.deviceId, "match_2_1");
        ASSERT_TRUE(PumpUntil([&] { return channel.isConnect; }));
        peer.deviceId = theirs.deviceId;
        peer.client->Emit("startMatch", Json{{"deviceId", theirs.deviceId}, {"matchName", "match_2_1"}});
        ASSERT_TRUE(PumpUntil([&] { return Count("join") == 1 && peer.Count("join") == 1; }));
        ASSERT_EQ(channel.TinyUsers().size(), 2u);
    }

    // One action by the side whose turn it is, sent through the channel or by the peer (each under its
    // own device id; the server checks the rules, so a pawn steps off its start cell and back); waits
    // until the peer has its tick.
    void Act(RealtimeServerManager& channel, Peer& peer, const std::string& kind) {
        const int seat = turnNumber % 2;
        const bool mine = channel.TinyUsers()[seat].deviceId == channel.deviceId;
        const std::string mover = mine ? channel.deviceId : peer.deviceId;
        const int ticks = peer.Count("move") + peer.Count("addWall") + peer.Count("timeOut");
        if (kind == "move") {
            const bool away = steps_[seat]++ % 2 == 0;
            MoveStruct move{{5, seat == 0 ? (away ? 2 : 1) : (away ? 8 : 9)}, mover};
            if (mine)
                channel.SendMove(move);
            else
                peer.client->Emit(
                    "move", Json::parse(RealtimeServerManager::MatchMessage(Models::Write(move), true)));
        } else {
            WallStruct wall{{4, 4}, mover, "Wall-IDle", WallType::VERTICAL};
            if (mine)
                channel.SendWall(wall);
            else
                peer.client->Emit(
                    "addWall", Json::parse(RealtimeServerManager::MatchMessage(Models::Write(wall), true)));
        }
        ASSERT_TRUE(PumpUntil([&] {
            const int seen = peer.Count("move") + peer.Count("addWall") + peer.Count("timeOut");
            return seen > ticks && TicksSeenByChannel().size() == static_cast<size_t>(seen);
        }));
    }

    // The ticks the peer received, as kind and number: each side reads the other under a pseudonym,
    // so the two sides' records agree on everything but the side ids.
    static Strings TicksSeenBy(const Peer& peer) {
        Strings ticks;
        for (const auto& [event, tick] : peer.seen) {
            if (event != "move" && event != "addWall" && event != "timeOut") continue;
            ticks.push_back(event + " @" + std::to_string(tick["tickNumber"].get<int>()));
        }
        return ticks;
    }
    // The channel's records of ticks (or of all events), with the side id taken out.
    static Strings WithoutIds(const Strings& records) {
        Strings out;
        for (const auto& e : records) {
            const auto space = e.find(' ');
            const auto at = e.rfind(" @");
            out.push_back(space != std::string::npos && at != std::string::npos && space < at
                              ? e.substr(0, space) + e.substr(at)
                              : e);
        }
        return out;
    }
    Strings TicksSeenByChannel() const {
        Strings ticks;
        for (const auto& e : events)
            if (e.rfind("move", 0) == 0 || e.rfind("addWall", 0) == 0 || e.rfind("timeOut", 0) == 0)
                ticks.push_back(e);
        return WithoutIds(ticks);
    }

    static inline std::unique_ptr<DevServer> server;
    // Starts at 0 for each test, as gtest builds a new fixture object every time.
    int turnNumber = 0;
    Strings events;
    std::vector<Models::Tick> lastLogs;

  private:
    std::vector<std::unique_ptr<Peer>> peers_;
    int steps_[2] = {0, 0};
    Settings saved_;
    Log::Sink previousSink_;
};

TEST_F(RealtimeAgainstServer, PairedDevicesJoinPlaySignedActionsAndEndTheMatch) {
    const auto mine = SignUp("Ava");
    const auto theirs = SignUp("Bahar");
    auto& channel = MatchChannel(mine.deviceId);
    auto& peer =
        AddPeer(Settings::Current().matchSocketUri, {"join", "move", "addWall", "timeOut", "endMatch"});
    Pair(channel, mine, peer, theirs);
    const auto& players = channel.TinyUsers();
    EXPECT_NE(players[0].deviceId, players[1].deviceId);
    EXPECT_TRUE(players[0].deviceId == mine.deviceId || players[1].deviceId == mine.deviceId);
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, players[0].matchId);
    EXPECT_FALSE(RealtimeServerManager::ROOM_NAME.empty());

    // The server relays only what is signed right, so every tick here proves a signature.
    Act(channel, peer, "move");
    Act(channel, peer, "move");
    Act(channel, peer, "addWall");
    ASSERT_TRUE(PumpUntil([&] { return TicksSeenByChannel().size() >= TicksSeenBy(peer).size(); }));
    EXPECT_EQ(TicksSeenByChannel(), TicksSeenBy(peer));

    // Nobody plays: the turn runs out.
    const int timeOuts = peer.Count("timeOut");
    ASSERT_TRUE(PumpUntil([&] { return peer.Count("timeOut") > timeOuts && Count("timeOut") > timeOuts; }));
    EXPECT_EQ(TicksSeenByChannel(), TicksSeenBy(peer));
    EXPECT_EQ(turnNumber, peer.Last("timeOut")->at("tickNumber").get<int>());

    // A surrender: the rival is named as the winner, under the pseudonym this side knows it by.
    const std::string rival =
        players[0].deviceId == mine.deviceId ? players[1].deviceId : players[0].deviceId;
    EXPECT_NE(rival, theirs.deviceId);
    channel.SendEndMatch(channel.MakeEndMatch(rival));
    ASSERT_TRUE(PumpUntil([&] { return Count("endMatch") == 1 && peer.Count("endMatch") == 1; }));
    EXPECT_EQ(Count("endMatch " + rival), 1);
    EXPECT_EQ(peer.Last("endMatch")->at("deviceId"), theirs.deviceId);
    EXPECT_EQ(Count("design match:online:match_2_1:end"), 1);
    EXPECT_EQ(offMainThread, 0);
}

TEST_F(RealtimeAgainstServer, EachChannelHandsOnEveryTickWithItsNumber) {
    const auto first = SignUp("Dara");
    const auto second = SignUp("Elham");
    auto& one = MatchChannel(first.deviceId);
    auto& two = MatchChannel(second.deviceId);
    one.StartMatch(first.deviceId, "match_2_1");
    ASSERT_TRUE(PumpUntil([&] { return one.isConnect; }));
    two.StartMatch(second.deviceId, "match_2_1");
    ASSERT_TRUE(PumpUntil([&] { return Count("join") == 2; }));

    // Both players' channels in one process: every tick reaches both, each with the server's number (a
    // match drops a number it has applied already).
    int deliveries = 0;
    for (auto* channel : {&one, &two})
        channel->socketIoComponent->On("move", [&](const Json&) { ++deliveries; });
    // Each side moves under its own id; whichever channel applies a tick names the mover its own way.
    const bool firstOpens = one.TinyUsers()[0].deviceId == first.deviceId;
    (firstOpens ? one : two).SendMove(MoveStruct{{5, 2}, firstOpens ? first.deviceId : second.deviceId});
    ASSERT_TRUE(PumpUntil([&] { return deliveries == 2; }));
    (firstOpens ? two : one).SendMove(MoveStruct{{5, 8}, firstOpens ? second.deviceId : first.deviceId});
    ASSERT_TRUE(PumpUntil([&] { return deliveries == 4; }));
    EXPECT_EQ(WithoutIds(events),
              (Strings{"join @0", "join @0", "move @1", "move @1", "move @2", "move @2"}));
    EXPECT_EQ(offMainThread, 0);
}

TEST_F(RealtimeAgainstServer, AConnectionCutMidMatchRejoinsAndReportsTheLostLinkMeanwhile) {
    const auto mine = SignUp("Farid");
    const auto theirs = SignUp("Gita");
    CuttableRelay relay(std::stoi(
        Settings::Current().matchSocketUri.substr(Settings::Current().matchSocketUri.rfind(':') + 1)));
    auto& channel = MatchChannel(mine.deviceId, "http://127.0.0.1:" + std::to_string(relay.port()));
    bool lost = false;
    channel.onConnectionLost = [&](bool isLost) { lost = isLost; };
    auto& peer = AddPeer(Settings::Current().matchSocketUri, {"join", "move", "addWall", "timeOut"});
    Pair(channel, mine, peer, theirs);
    Act(channel, peer, "move");
    ASSERT_TRUE(PumpUntil([&] { return TicksSeenByChannel().size() >= 1; }));

    Strings indicator;
    channel.socketIoComponent->On(
        "disconnect", [&](const Json&) { indicator.push_back(lost ? "reported" : "unreported"); });
    relay.Cut();
    ASSERT_TRUE(PumpUntil([&] { return Count("reJoin") == 1; }));
    EXPECT_EQ(indicator, Strings{"reported"});
    EXPECT_FALSE(lost);
    ASSERT_FALSE(lastLogs.empty());
    EXPECT_EQ(lastLogs[0].tickNumber, 1);
    EXPECT_EQ(lastLogs[0].tickType, TickType::MOVE);
    EXPECT_EQ(lastLogs[0].data["cell"], peer.seen[1].second["data"]["cell"]);

    // The server relays to the new connection.
    const size_t before = TicksSeenByChannel().size();
    Act(channel, peer, "addWall");
    ASSERT_TRUE(PumpUntil([&] { return TicksSeenByChannel().size() > before; }));
    EXPECT_EQ(offMainThread, 0);
}

TEST_F(RealtimeAgainstServer, AfterAServerRestartTheChannelReconnectsByItselfAndAsksForItsMatch) {
    // A server of its own, because stopping the shared one would break the other tests. Turns last
    // 30 seconds here, longer than a single 15 second wait.
    DevServer restarting(Timings(5.0, 30.0));
    ASSERT_TRUE(restarting.error().empty()) << restarting.error();
    // Replaces the shared server's settings from SetUp, and must come before the sign-ups so that
    // the accounts and sockets belong to this server.
    Use(restarting);
    const auto mine = SignUp("Hadi");
    const auto theirs = SignUp("Iran");
    auto& channel = MatchChannel(mine.deviceId);
    auto& peer = AddPeer(Settings::Current().matchSocketUri, {"join"});
    Pair(channel, mine, peer, theirs);

    int drops = 0;
    channel.socketIoComponent->On("disconnect", [&](const Json&) { ++drops; });
    restarting.Stop();
    // The drop must be seen before the restart, so that what follows is a new connection and not
    // the old one living on.
    ASSERT_TRUE(PumpUntil([&] { return drops == 1; }));
    ASSERT_TRUE(restarting.Restart()) << restarting.error();
    // The new server knows no such match and refuses the rejoin, which loses the match here.
    ASSERT_TRUE(PumpUntil([&] { return Count("lost") == 1; }));
    // A refused rejoin is reported through onMatchLost and not onReject. It also clears the room
    // name but leaves the socket connected.
    EXPECT_EQ(Count("reject"), 0);
    EXPECT_EQ(RealtimeServerManager::ROOM_NAME, "");
    EXPECT_TRUE(channel.socketIoComponent->IsConnected());
    EXPECT_EQ(offMainThread, 0);
}

TEST_F(RealtimeAgainstServer, LobbyFriendshipInvitationAndStateQuestionsRoundTrip) {
    const auto mine = SignUp("Jamshid");
    const auto theirs = SignUp("Kaveh");
    Models::User::SetInstance(mine);
    SceneObject& matchView = SceneManager::Root().AddChild("MatchGo");
    auto& lobby = SceneManager::Root().AddChild("RealtimeMainManager").AddComponent<RealtimeMainManager>();
    // The lobby reads this object's active state when asked whether its user is in a match.
    lobby._matchGo = &matchView;
    Strings seen;
    auto record = [&](std::string text) {
        CheckThread();
        seen.push_back(std::move(text));
    };
    lobby.OnAddFriendAation() = [&](const AddFriendStruct& a) { record("friend " + a.friendTag); };
    lobby.OnAcceptFriendAction() = [&](const AcceptFriendStruct& a) { record("accept " + Models::Write(a)); };
    lobby.OnRejectAction() = [&](const StartMatch& s) { record("reject " + s.matchName); };
    lobby.onCheckUserState = [&](const CheckOnlineUser& c) { record("state " + Models::Write(c)); };
    lobby.AddPlayer(mine);

    // Held locally rather than through AddPeer, because the test destroys this peer midway to make
    // the friend go offline.
    auto peer =
        std::make_unique<Peer>(Settings::Current().lobbySocketUri,
                               std::initializer_list<const char*>{"userState", "check", "startMatch"});
    ASSERT_TRUE(PumpUntil([&] { return peer->client->IsConnected(); }));
    // Registers the friend with the lobby, as AddPlayer does for this device. The later messages
    // find the friend by tag or by numeric id.
    peer->client->Emit("addPlayer",
                       Json{{"deviceId", theirs.deviceId}, {"userTag", theirs.tag}, {"userId", theirs.ID}});

    lobby.AddFriendRequest(theirs.tag);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1; }));
    peer->client->Emit("acceptFriendRequest", Json{{"playerOneId", theirs.ID}, {"playerTwoId", mine.ID}});
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    const auto mineId = std::to_string(mine.ID), theirsId = std::to_string(theirs.ID);
    EXPECT_EQ(seen, (Strings{"friend " + theirs.tag,
                             R"(accept {"playerOneId":)" + theirsId + R"(,"playerTwoId":)" + mineId + "}"}));
    // Starts the count afresh: the state answer below becomes entry 1 and the declined invitation
    // entry 2.
    seen.clear();

    // Asking: the friend's device answers for itself.
    lobby.Check(mine.ID, theirs.ID);
    ASSERT_TRUE(PumpUntil([&] { return peer->Count("userState") == 1; }));
    EXPECT_EQ(peer->Last("userState")->dump(), R"({"userId":)" + mineId + R"(,"checkId":)" + theirsId + "}");
    // In an answer, id is the user being described and firstId the one who asked, so the two ids
    // swap places compared with userId and checkId in the question.
    peer->client->Emit("userState", Json{{"id", theirs.ID}, {"firstId", mine.ID}, {"state", 2}});
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.back(), R"(state {"id":)" + theirsId + R"(,"firstId":)" + mineId + R"(,"state":2})");

    // Asked: this device answers from the match view's visibility.
    for (bool inMatch : {true, false}) {
        // A visible match view gives state 2, a hidden one state 0.
        matchView.SetActive(inMatch);
        // Taken before asking, so the second round waits for a new answer instead of accepting the
        // first round's.
        const int answers = peer->Count("check");
        peer->client->Emit("check", Json{{"userId", theirs.ID}, {"checkId", mine.ID}});
        ASSERT_TRUE(PumpUntil([&] { return peer->Count("check") > answers; }));
        EXPECT_EQ(peer->Last("check")->dump(), R"({"id":)" + mineId + R"(,"firstId":)" + theirsId +
                                                   R"(,"state":)" + (inMatch ? "2" : "0") + "}");
    }

    // An invitation declined by the friend.
    lobby.InviteFriend(mine, theirs.ID);
    ASSERT_TRUE(PumpUntil([&] { return peer->Count("startMatch") == 1; }));
    // The invitation's match name is built from the inviter's id: user 7 would invite to
    // "friend_7".
    EXPECT_EQ(peer->Last("startMatch")->at("matchName"), "friend_" + mineId);
    // The friend sends the received invitation back unchanged, so the rejection carries the same
    // match name.
    peer->client->Emit("reject", *peer->Last("startMatch"));
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), "reject friend_" + mineId);

    // The friend goes away: the server answers for it. The question is asked again until the server has
    // seen the connection end.
    peer.reset();
    // State 1 is the answer for a user with no connection, next to 2 and 0 above.
    const std::string offline = R"(state {"id":)" + theirsId + R"(,"firstId":)" + mineId + R"(,"state":1})";
    // Each outer step asks once and then pumps frames for up to 300 ms before asking again. Only
    // the newest record is compared, so earlier answers that still show the friend online do no
    // harm.
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (!seen.empty() && seen.back() == offline) return true;
            lobby.Check(mine.ID, theirs.ID);
            return PumpUntil([&] { return !seen.empty() && seen.back() == offline; }, 300ms);
        },
        15s));
    EXPECT_EQ(offMainThread, 0);
}

}  // namespace
