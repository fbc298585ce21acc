/*
 * Checks how the Socket.IO client passes work between the main thread and its network side,
 * without a real network. Client calls are posted to a fake environment and run in RunPosted,
 * while results wait in the Dispatcher until Drain. By choosing when to call each, a test can look
 * at the state between the two steps. The fixture records events and log lines as text, and the
 * fake link holds the frames the client sent.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "net/socketio/Client.h"

namespace socketio {
namespace {

using json = Json;
using fake::FakeEnvironment;
using Strings = std::vector<std::string>;

// The client's network side runs on a fake environment that the test drives by hand, so it can check what
// happens on which side of the hand-over.
class SocketIoClient : public ::testing::Test {
  protected:
    // Draining first throws out callbacks left by an earlier test. The new sink writes into this
    // fixture, so TearDown has to put the old one back.
    void SetUp() override {
        Dispatcher::Drain();
        previousSink_ = Log::SetSink([this](Log::Level, std::string_view line) { log_.emplace_back(line); });
        env_ = std::make_shared<FakeEnvironment>();
        client_ = std::make_unique<Client>("http://127.0.0.1:8081", Options{}, env_);
        for (const char* event : {"connect", "disconnect", "close", "error", "move"}) {
            // Each event is stored as its name, a colon and the argument array, for example
            // move:[1].
            client_->On(event,
                        [this, event](const json& args) { seen_.push_back(event + (":" + args.dump())); });
        }
    }
    // The order matters: destroying the client posts its network teardown, RunPosted carries that
    // out, and Drain clears what it queued. The sink is restored last because these steps may
    // still log.
    void TearDown() override {
        client_.reset();
        env_->RunPosted();
        Dispatcher::Drain();
        Log::SetSink(previousSink_);
    }

    // Brings the client to the connected state and clears seen_, so tests start without the
    // "connect" event. The reference stays valid because the environment keeps the link alive.
    fake::FakeLink& Connect() {
        client_->Connect();
        env_->RunPosted();
        env_->Last().Handshake();
        Dispatcher::Drain();
        seen_.clear();
        return env_->Last();
    }

    std::shared_ptr<FakeEnvironment> env_;
    std::unique_ptr<Client> client_;
    Strings seen_;
    Strings log_;
    Log::Sink previousSink_;
};

TEST_F(SocketIoClient, EventsReachHandlersOnlyWhenTheMainThreadDrains) {
    client_->Connect();
    EXPECT_TRUE(env_->links.empty());  // handed to the network side, not done here
    env_->RunPosted();
    ASSERT_EQ(env_->links.size(), 1u);
    auto& link = env_->Last();
    link.Handshake();
    link.Receive(R"(42["move",{"cell":{"x":5,"y":2}},"D"])");
    // The frames have arrived, but both the handlers and IsConnected wait for Drain.
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(client_->IsConnected());

    Dispatcher::Drain();
    EXPECT_EQ(seen_, (Strings{"connect:[]", R"(move:[{"cell":{"x":5,"y":2}},"D"])"}));
    EXPECT_TRUE(client_->IsConnected());

    link.Fail("transport close");
    // The link is already gone here. The main thread keeps its old view until it drains, so the
    // state does not change in the middle of a frame.
    EXPECT_TRUE(client_->IsConnected());
    Dispatcher::Drain();
    EXPECT_FALSE(client_->IsConnected());
    EXPECT_EQ(seen_, (Strings{"connect:[]", R"(move:[{"cell":{"x":5,"y":2}},"D"])",
                              R"(disconnect:["transport close"])", R"(close:["transport close"])"}));
}

TEST_F(SocketIoClient, EmitsBuildTheArgumentList) {
    auto& link = Connect();
    // Emit turns each parameter into one argument, and EmitList takes the whole list. The outer
    // array of [[1,2]] is therefore the list, and "join" gets the single argument [1,2].
    client_->Emit("reject");
    client_->Emit("move", json{{"roomName", "R"}, {"hash", nullptr}}, 5, "ماه");
    client_->EmitList("join", json::array({json::array({1, 2})}));
    EXPECT_TRUE(link.sent.empty());
    env_->RunPosted();
    EXPECT_EQ(link.sent, (Strings{R"(42["reject"])", R"(42["move",{"roomName":"R","hash":null},5,"ماه"])",
                                  R"(42["join",[1,2]])"}));
}

TEST_F(SocketIoClient, AThrowingHandlerIsLoggedAndTheOthersRun) {
    int after = 0;
    client_->On("move", [](const json& args) { (void)args.at(0).at("cell").at("x").get<int>(); });
    client_->On("move", [&after](const json&) { ++after; });
    auto& link = Connect();
    // The cell is a string, so at("x") throws in the first extra handler. The fixture's handler
    // and the counting one must still run once each.
    link.Receive(R"(42["move",{"cell":"nowhere"}])");
    Dispatcher::Drain();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(seen_.size(), 1u);
    bool logged = false;
    for (const auto& line : log_)
        logged = logged || line.find("handler of \"move\" failed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SocketIoClient, NoHandlerRunsAfterTheClientIsGone) {
    auto& link = Connect();
    auto keep = env_->links.back();
    link.Receive(R"(42["move",1])");
    // The event is already queued for the main thread at this point, and the later Drain must not
    // deliver it.
    client_.reset();
    Dispatcher::Drain();
    EXPECT_TRUE(seen_.empty());
    // The session is torn down on the network side: it leaves the namespace.
    EXPECT_FALSE(keep->destroyed);
    env_->RunPosted();
    EXPECT_TRUE(keep->destroyed);
    EXPECT_EQ(keep->sent, Strings{"41"});
}

TEST_F(SocketIoClient, AnswersTheServersAckRequestAfterTheHandlersRan) {
    bool handled = false;
    client_->On("question", [&handled](const json&) { handled = true; });
    auto& link = Connect();
    // In 423 the prefix 42 marks an event and 3 is the id to acknowledge; the answer 433[] carries
    // the same id after 43.
    link.Receive(R"(423["question",{"q":1}])");
    env_->RunPosted();
    // Nothing may be sent yet, because the handlers have not run. Drain runs them and posts the
    // answer, which needs a second RunPosted.
    EXPECT_TRUE(link.sent.empty());
    Dispatcher::Drain();
    EXPECT_TRUE(handled);
    env_->RunPosted();
    EXPECT_EQ(link.sent, Strings{"433[]"});
}

TEST_F(SocketIoClient, AckCallbacksRunOnTheMainThreadExactlyOnce) {
    auto& link = Connect();
    Strings acks;
    client_->EmitWithAck("ask", json::array({1}), [&acks](bool ok, const json& args) {
        acks.push_back((ok ? "ok:" : "failed:") + args.dump());
    });
    env_->RunPosted();
    EXPECT_EQ(link.TakeSent(), Strings{R"(420["ask",1])"});
    link.Receive("430[2]");
    // A second answer to id 0 finds its callback used up, so acks gets [2] and not [3].
    link.Receive("430[3]");
    EXPECT_TRUE(acks.empty());
    Dispatcher::Drain();
    EXPECT_EQ(acks, Strings{"ok:[2]"});

    client_->EmitWithAck("ask", json::array(),
                         [&acks](bool ok, const json&) { acks.push_back(ok ? "ok" : "failed"); });
    env_->RunPosted();
    // This request was not answered before the link failed, so its callback must still run, with
    // ok false.
    link.Fail("transport close");
    Dispatcher::Drain();
    EXPECT_EQ(acks, (Strings{"ok:[2]", "failed"}));
}

TEST_F(SocketIoClient, CloseClearsTheConnectedViewAtOnce) {
    auto& link = Connect();
    ASSERT_TRUE(client_->IsConnected());
    client_->Close();
    // Unlike a lost link, Close changes the main thread's view without a Drain. The "disconnect"
    // and "close" events still wait for one.
    EXPECT_FALSE(client_->IsConnected());
    env_->RunPosted();
    EXPECT_EQ(link.sent, Strings{"41"});
    Dispatcher::Drain();
    EXPECT_EQ(seen_,
              (Strings{R"(disconnect:["io client disconnect"])", R"(close:["io client disconnect"])"}));
    // Ten minutes of stepped time would fire a pending reconnection timer; a single link shows
    // that there is none.
    env_->clock.Advance(std::chrono::minutes(10));
    EXPECT_EQ(env_->links.size(), 1u);
}

TEST(SocketIoClientAddress, AnUnusableAddressReportsAnError) {
    Dispatcher::Drain();
    auto previous = Log::SetSink([](Log::Level, std::string_view) {});
    auto env = std::make_shared<FakeEnvironment>();
    Client client("ftp://127.0.0.1", Options{}, env);
    Strings errors;
    client.On("error", [&errors](const json& args) { errors.push_back(args.dump()); });
    // Starts as true so that the final false proves the callback ran.
    bool acknowledged = true;
    client.Connect();
    client.Emit("move", 1);
    client.EmitWithAck("ask", json::array(), [&acknowledged](bool ok, const json&) { acknowledged = ok; });
    env->RunPosted();
    Dispatcher::Drain();
    EXPECT_EQ(errors, Strings{R"(["invalid address"])"});
    EXPECT_FALSE(acknowledged);
    EXPECT_TRUE(env->links.empty());
    Log::SetSink(previous);
}

}  // namespace
}  // namespace socketio
