#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "EchoServer.h"
#include "TunnelProxy.h"
#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "net/socketio/Client.h"

namespace socketio {
namespace {

using json = Json;
using namespace std::chrono_literals;

// The limit for one wait, not for a whole test. A wait ends as soon as its condition holds, so the
// length matters mainly on failure.
constexpr auto kDeadline = 15s;

// Pumps the main-thread dispatcher, as the frame loop does, until the condition holds or time runs out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit = kDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Draining comes before the check, so the condition sees the newest events. The condition
        // is tested at least once, even with a limit of zero.
        Dispatcher::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

// Records every event a client delivers and whether it came on the main thread.
class Recorder {
  public:
    // The handlers keep a pointer to this recorder and to the event names. The recorder must
    // outlive the client's callbacks, and the names should be string literals.
    void Listen(Client& client, std::initializer_list<const char*> events) {
        for (const char* event : events) {
            client.On(event, [this, event](const json& args) {
                if (!Dispatcher::IsMainThread()) ++offMainThread;
                seen.emplace_back(event, args);
            });
        }
    }
    int Count(const std::string& event) const {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& [name, args] : seen) count += name == event;
        return count;
    }
    // Searches from the newest event backwards and gives null when there is none. The pointer
    // leads into seen, so it must not be kept across another drain, which may add events and move
    // the storage.
    const json* Last(const std::string& event) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->first == event) return &it->second;
        }
        return nullptr;
    }

    std::vector<std::pair<std::string, json>> seen;
    // Atomic because the handlers it is meant to catch would run on another thread.
    std::atomic<int> offMainThread{0};
};

Options FastReconnection() {
    Options options;
    // Short delays keep several reconnection attempts well inside the 15 second wait.
    options.backoff.delay = 100ms;
    options.backoff.delayMax = 400ms;
    options.timeout = 5s;
    return options;
}

class SocketIoIntegration : public ::testing::Test {
  protected:
    void SetUp() override {
        // The main thread is bound before a client exists, because the recorder compares against
        // it in each handler.
        Dispatcher::BindMainThread();
        Dispatcher::Drain();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        // The client goes first, and the drain then handles what it left queued. The thread check
        // comes after both, so late handlers count too.
        client.reset();
        Dispatcher::Drain();
        EXPECT_EQ(recorder.offMainThread.load(), 0) << "a handler ran off the main thread";
        Log::SetQuiet(false);
    }

    void StartServer(const std::vector<std::string>& arguments = {}) {
        ASSERT_TRUE(server.Start(arguments)) << server.Error();
    }

    void ConnectClient(const std::string& scheme = "http", const std::string& host = "127.0.0.1",
                       Options options = FastReconnection()) {
        client =
            std::make_unique<Client>(scheme + "://" + host + ":" + std::to_string(server.Port()), options);
        // The handlers are registered before Connect so that the first events cannot be missed.
        // The server must already be running, since the address uses its port.
        recorder.Listen(*client, {"connect", "disconnect", "close", "error", "hello", "echo", "question",
                                  "answered", "pings"});
        client->Connect();
    }

    bool WaitFor(const std::string& event, int count = 1) {
        // The count is a minimum: extra events do not fail the wait, so tests that need an exact
        // number check it afterwards.
        return PumpUntil([&] { return recorder.Count(event) >= count; });
    }

    EchoServer server;
    Recorder recorder;
    std::unique_ptr<Client> client;
};

TEST_F(SocketIoIntegration, EmitsAndReceivesEventsWithJsonArguments) {
    StartServer();
    Options options = FastReconnection();
    // The space and the ampersand would break an unescaped query string. The server's greeting
    // returns the token, which shows that it survived the trip.
    options.query = {{"token", "a b&c"}};
    ConnectClient("http", "127.0.0.1", options);
    ASSERT_TRUE(WaitFor("connect"));
    EXPECT_TRUE(client->IsConnected());
    ASSERT_TRUE(WaitFor("hello"));
    EXPECT_EQ(recorder.Last("hello")->at(0).at("token"), "a b&c");

    const auto record = json::parse(
        R"({"roomName":"R","data":{"cell":{"x":5,"y":2},"deviceId":"D"},"hash":null,"name":"علی رضا"})");
    client->Emit("echo", record, 27, json::array({1, "دو", nullptr}), true);
    ASSERT_TRUE(WaitFor("echo"));
    // Same values, same member order, same text.
    EXPECT_EQ(recorder.Last("echo")->dump(),
              json::array({record, 27, json::array({1, "دو", nullptr}), true}).dump());

    std::vector<std::string> acks;
    client->EmitWithAck("ack", json::array({{{"n", 1}}, "x"}), [&acks](bool ok, const json& args) {
        // A callback on the wrong thread adds an extra entry, so the comparison below fails.
        if (!Dispatcher::IsMainThread()) acks.push_back("off main thread");
        acks.push_back((ok ? "ok:" : "failed:") + args.dump());
    });
    ASSERT_TRUE(PumpUntil([&] { return !acks.empty(); }));
    EXPECT_EQ(acks, std::vector<std::string>{R"(ok:[{"n":1},"x"])"});

    // The server asks for an acknowledgement; the client answers once the handlers ran.
    client->Emit("ask");
    ASSERT_TRUE(WaitFor("answered"));
    EXPECT_EQ(recorder.Count("question"), 1);
    // The handlers return no value, so the acknowledgement carries an empty list.
    EXPECT_EQ(*recorder.Last("answered"), json::array());
}

TEST_F(SocketIoIntegration, ReconnectsByItselfWhenTheServerDropsTheConnection) {
    StartServer();
    ConnectClient();
    ASSERT_TRUE(WaitFor("connect"));
    client->Emit("drop");
    ASSERT_TRUE(WaitFor("disconnect"));
    // The reason tells a dropped connection from a deliberate server disconnect, after which the
    // client does not reconnect by itself.
    EXPECT_EQ(*recorder.Last("disconnect"), json::array({"transport close"}));
    ASSERT_TRUE(WaitFor("connect", 2));
    EXPECT_TRUE(client->IsConnected());
    client->Emit("echo", "again");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(*recorder.Last("echo"), json::array({"again"}));
}

TEST_F(SocketIoIntegration, ServerDisconnectEndsTheSessionUntilConnectIsCalled) {
    StartServer();
    ConnectClient();
    // What the in-match channel does: ask for a new connection at once.
    client->On("disconnect", [this](const json& args) {
        // This runs inside the "disconnect" handler, so the test also covers Connect being called
        // from a callback.
        if (args.at(0) == "io server disconnect") client->Connect();
    });
    ASSERT_TRUE(WaitFor("connect"));
    client->Emit("kick");
    ASSERT_TRUE(WaitFor("disconnect"));
    EXPECT_EQ(*recorder.Last("disconnect"), json::array({"io server disconnect"}));
    ASSERT_TRUE(WaitFor("connect", 2));
    // The server greets each session once; its greeting may arrive a moment after "connect".
    ASSERT_TRUE(WaitFor("hello", 2));
    // The wait accepts two or more greetings; this check rules out a third recorded one.
    EXPECT_EQ(recorder.Count("hello"), 2);
}

TEST_F(SocketIoIntegration, ReconnectsByItselfAfterTheServerRestarts) {
    StartServer();
    ConnectClient();
    ASSERT_TRUE(WaitFor("connect"));
    // The client retries the address it was built with, so the restarted server must get this same
    // port.
    const int port = server.Port();

    server.Kill();
    ASSERT_TRUE(WaitFor("disconnect"));
    EXPECT_FALSE(client->IsConnected());
    // At least one attempt fails while the server is away.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count("error") >= 1; }));

    ASSERT_TRUE(server.Start({}, port)) << server.Error();
    ASSERT_TRUE(WaitFor("connect", 2));
    EXPECT_TRUE(client->IsConnected());
    client->Emit("echo", "back");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(*recorder.Last("echo"), json::array({"back"}));
}

TEST_F(SocketIoIntegration, HeartbeatKeepsTheLinkAndFindsAFrozenServer) {
    // The server drops a client that is silent for 1.75 s, ten pings take longer than that, and the client
    // sends nothing else: only its heartbeat keeps this link. The pong deadline is generous for busy
    // machines.
    StartServer({"--ping-interval", "250", "--ping-timeout", "1500"});
    ConnectClient();
    ASSERT_TRUE(WaitFor("connect"));
    ASSERT_TRUE(PumpUntil([&] {
        const auto* pings = recorder.Last("pings");
        return pings && pings->at(0).get<int>() >= 10;
    }));
    EXPECT_EQ(recorder.Count("disconnect"), 0);

    // A stopped process keeps its sockets open, so no close arrives. The missing pong is the sign
    // of trouble, hence "ping timeout" and not "transport close".
    server.Freeze();
    ASSERT_TRUE(WaitFor("disconnect"));
    EXPECT_EQ(*recorder.Last("disconnect"), json::array({"ping timeout"}));
    // The server has to run again before it can answer the client's next handshake.
    server.Thaw();
    ASSERT_TRUE(WaitFor("connect", 2));
}

TEST_F(SocketIoIntegration, MalformedPacketsFromTheServerAreDropped) {
    StartServer();
    ConnectClient();
    ASSERT_TRUE(WaitFor("connect"));
    client->Emit("garbage");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(recorder.Count("echo"), 1);
    // The single echo serves as a marker that ordinary events still get through, and the checks
    // below show that the connection was kept.
    EXPECT_EQ(*recorder.Last("echo"), json::array({"after garbage"}));
    EXPECT_EQ(recorder.Count("disconnect"), 0);
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(SocketIoIntegration, CloseLeavesAndDropsLaterEmits) {
    StartServer();
    ConnectClient();
    ASSERT_TRUE(WaitFor("connect"));
    client->Close();
    // Checked before another drain: Close changes this view at once, while the "close" event needs
    // the pumping below.
    EXPECT_FALSE(client->IsConnected());
    ASSERT_TRUE(WaitFor("close"));
    EXPECT_EQ(*recorder.Last("disconnect"), json::array({"io client disconnect"}));

    // Neither sent while closed nor replayed after the next connection.
    client->Emit("echo", "while closed");
    client->Connect();
    ASSERT_TRUE(WaitFor("connect", 2));
    // The marker is emitted last. Had the earlier emit been kept for the new connection, its text
    // would be recorded as well and the count would be 2.
    client->Emit("echo", "marker");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(recorder.Count("echo"), 1);
    EXPECT_EQ(*recorder.Last("echo"), json::array({"marker"}));
}

TEST_F(SocketIoIntegration, ClientsDestroyedMidConnectionLeaveNothingOnTheServer) {
    StartServer();
    // Destroyed at different points of the handshake, as a scene that is left quickly does.
    for (int i = 0; i < 30; ++i) {
        // The client is destroyed at the end of each pass. The pauses grow from 0 to 29 * 300 =
        // 8700 microseconds, so the cut falls at different moments.
        Client quick("http://127.0.0.1:" + std::to_string(server.Port()), FastReconnection());
        quick.Connect();
        std::this_thread::sleep_for(std::chrono::microseconds(i * 300));
    }
    ConnectClient();
    recorder.Listen(*client, {"count"});
    ASSERT_TRUE(WaitFor("connect"));
    ASSERT_TRUE(PumpUntil([&] {
        // The one remaining connection is the client that asks. Closing the others may take the
        // server a moment, so the question is repeated.
        if (const auto* count = recorder.Last("count"); count && count->at(0) == 1) return true;
        client->Emit("count");
        // The pause limits how often the condition sends a new request.
        std::this_thread::sleep_for(20ms);
        return false;
    })) << "connections left open on the server";
}

// Sets a proxy variable for one test and takes it away again.
class ProxyVariable {
  public:
    ProxyVariable(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ProxyVariable() { unsetenv(name_); }

  private:
    const char* name_;
};

// The realtime channels take the proxy the REST client takes: a link through http_proxy tunnels with
// CONNECT (with the address's credentials), and no_proxy sends it direct.
TEST_F(SocketIoIntegration, GoesThroughTheProxyOfTheEnvironmentUnlessNoProxyNamesTheHost) {
    StartServer();
    TunnelProxy proxy;
    ASSERT_NE(proxy.port(), 0);
    const std::string target = "127.0.0.1:" + std::to_string(server.Port());
    {
        ProxyVariable http("http_proxy", "http://ava:s%20cret@127.0.0.1:" + std::to_string(proxy.port()));
        ConnectClient();
        ASSERT_TRUE(WaitFor("connect"));
        client->Emit("echo", "through");
        ASSERT_TRUE(WaitFor("echo"));
        EXPECT_EQ(*recorder.Last("echo"), json::array({"through"}));
        ASSERT_EQ(proxy.Requests().size(), 1u);
        const std::string head = proxy.Requests()[0];
        EXPECT_EQ(head.substr(0, head.find("\r\n")), "CONNECT " + target + " HTTP/1.1");
        EXPECT_NE(head.find("Proxy-Authorization: Basic YXZhOnMgY3JldA==\r\n"), std::string::npos) << head;
        client.reset();

        ProxyVariable none("no_proxy", "localhost,127.0.0.1");
        ConnectClient();
        ASSERT_TRUE(WaitFor("connect", 2));
        EXPECT_EQ(proxy.Requests().size(), 1u) << "no_proxy names the host: no tunnel";
        client.reset();
    }
    // A proxy that refuses the tunnel: no connection, and the client keeps trying as after any failure.
    proxy.RefuseWith(403);
    ProxyVariable http("http_proxy", proxy.uri());
    ConnectClient();
    ASSERT_TRUE(PumpUntil([&] { return proxy.Requests().size() >= 3; }));
    EXPECT_EQ(recorder.Count("connect"), 2);
    client->Close();
}

class SocketIoSecureIntegration : public SocketIoIntegration {
  protected:
    void SetUp() override {
        SocketIoIntegration::SetUp();
        // Must be writable, since mkdtemp puts the real name in place of the X characters.
        char pattern[] = "/tmp/socketio-tls-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
            " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
            dir_ + "/key.pem -out " + dir_ + "/cert.pem >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a test certificate";
        StartServer({"--tls-key", dir_ + "/key.pem", "--tls-cert", dir_ + "/cert.pem"});
    }
    void TearDown() override {
        // The base class destroys the client first, so the certificate files are removed after
        // their last use by it.
        SocketIoIntegration::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(SocketIoSecureIntegration, TalksOverTlsToATrustedServer) {
    Options options = FastReconnection();
    // A self-signed certificate is its own issuer, so naming it as an extra authority is enough to
    // verify the server.
    options.extraCaFile = dir_ + "/cert.pem";
    ConnectClient("https", "localhost", options);
    ASSERT_TRUE(WaitFor("connect"));
    client->Emit("echo", "امن");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(*recorder.Last("echo"), json::array({"امن"}));
}

TEST_F(SocketIoSecureIntegration, TalksOverTlsThroughTheProxysTunnel) {
    TunnelProxy proxy;
    ASSERT_NE(proxy.port(), 0);
    ProxyVariable https("https_proxy", proxy.uri());
    Options options = FastReconnection();
    options.extraCaFile = dir_ + "/cert.pem";
    ConnectClient("https", "localhost", options);
    ASSERT_TRUE(WaitFor("connect"));
    client->Emit("echo", "امن");
    ASSERT_TRUE(WaitFor("echo"));
    EXPECT_EQ(*recorder.Last("echo"), json::array({"امن"}));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(
        proxy.Requests()[0].rfind("CONNECT localhost:" + std::to_string(server.Port()) + " HTTP/1.1\r\n", 0),
        0u);
}

TEST_F(SocketIoSecureIntegration, RefusesAServerItCannotVerify) {
    // No extra authority is given here, so the self-signed certificate cannot be verified.
    ConnectClient("wss", "localhost");
    // The second error shows that a retry was refused as well, so the missing "connect" is not
    // just a slow first attempt.
    ASSERT_TRUE(WaitFor("error", 2));
    EXPECT_EQ(recorder.Count("connect"), 0);
    // Ends the retries, which would otherwise go on until TearDown.
    client->Close();
}

}  // namespace
}  // namespace socketio
