// The curl transport against sockets on loopback: a small scripted HTTP responder, a port that refuses,
// and a listener that never answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/CurlTransport.h"
#include "net/RequestManager.h"

namespace {

using namespace std::chrono_literals;

// Opens a listener on a port the kernel picks and returns its descriptor, which the caller closes.
// On failure to bind or listen it returns -1 and leaves port as it was.
int ListenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Answers every connection with one fixed reply and keeps the raw requests it read.
class ScriptedServer {
  public:
    explicit ScriptedServer(std::string reply) : _reply(std::move(reply)) {
        _fd = ListenOnLoopback(_port);
        // Started in the body, not the initializer list: Serve uses _mutex and _requests, which
        // are declared after _thread and so built later.
        _thread = std::thread([this] { Serve(); });
    }
    // The order matters: the flag is set first, shutdown then makes a blocked accept return with
    // an error, and join waits for Serve to finish before the members it uses are destroyed.
    ~ScriptedServer() {
        _stop = true;
        shutdown(_fd, SHUT_RDWR);
        close(_fd);
        _thread.join();
    }
    std::string Uri(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }

  private:
    // Handles one connection at a time: reads a request up to its full length, stores it, sends
    // the reply and closes. Requests sent together therefore wait for each other.
    void Serve() {
        while (!_stop) {
            int client = accept(_fd, nullptr, nullptr);
            if (client < 0) return;
            std::string raw;
            char buf[4096];
            size_t headerEnd = std::string::npos;
            size_t wanted = 0;
            while (true) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                raw.append(buf, static_cast<size_t>(n));
                // A TLS hello is no request: a plain HTTP server answers it at once, as Node and nginx do.
                if (raw[0] == '\x16') break;
                if (headerEnd == std::string::npos &&
                    (headerEnd = raw.find("\r\n\r\n")) != std::string::npos) {
                    auto at = raw.find("Content-Length: ");
                    // The name, colon and space take 16 characters, and stoul stops at the line's
                    // end. A match after headerEnd is body text and counts as no length.
                    wanted = at == std::string::npos || at > headerEnd ? 0 : std::stoul(raw.substr(at + 16));
                }
                // With headers ending at 100 and a length of 2, the request is whole at 100 + 4 +
                // 2 = 106 bytes; a GET without a length is whole at the blank line.
                if (headerEnd != std::string::npos && raw.size() >= headerEnd + 4 + wanted) break;
            }
            {
                // Stored before the reply goes out, so a test whose callback has run with the
                // reply finds the request in Requests().
                std::lock_guard lock(_mutex);
                _requests.push_back(raw);
            }
            // With MSG_NOSIGNAL a client that has already gone gives an error here instead of a
            // SIGPIPE that would end the test process.
            send(client, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    std::string _reply;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _requests;
};

struct Outcome {
    int calls = 0;
    std::int64_t status = 0;
    std::string body;
};

class CurlTransportTest : public ::testing::Test {
  protected:
    CurlTransportTest() : requests(std::make_unique<CurlTransport>(), "salt-of-eighteen!!") {}

    // The callback holds a reference, so the Outcome must outlive the request and must not move.
    RequestManager::Response Record(Outcome& o) {
        return [&o](std::int64_t status, std::string body) {
            ++o.calls;
            o.status = status;
            o.body = std::move(body);
        };
    }
    // Polls until nothing is in flight; the deadline only keeps a broken build from hanging the suite.
    void PollUntilIdle() {
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (requests.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) requests.Poll(50ms);
        ASSERT_EQ(requests.InFlight(), 0u);
    }

    RequestManager requests;
};

TEST_F(CurlTransportTest, PostSendsSignedJsonAndReturnsAnyStatus) {
    ScriptedServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
    const std::string body = std::string("{\"name\":\"") + std::string(2000, 'x') + "\"}";
    Outcome o;
    requests.Send(RequestMethod::POST, server.Uri("/user/register"), Record(o), "dev-9", body);
    EXPECT_EQ(o.calls, 0);
    PollUntilIdle();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.status, 404);
    EXPECT_EQ(o.body, "nope");

    auto raw = server.Requests();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].rfind("POST /user/register HTTP/1.1\r\n", 0), 0u) << raw[0];
    EXPECT_NE(raw[0].find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    // Signs the device id, body and salt in that order, with the salt given to the fixture's
    // constructor. The expected value comes from RequestManager's own helpers, so this checks what
    // is signed and sent, not the hash function.
    std::string auth = RequestManager::authenticate(
        "dev-9", RequestManager::ComputeSha256Hash("dev-9" + body + "salt-of-eighteen!!"));
    EXPECT_NE(raw[0].find("\r\nAUTHORIZATION: " + auth + "\r\n"), std::string::npos) << raw[0];
    // libcurl can add "Expect: 100-continue" to a large POST and hold the body back. The body here
    // is 9 + 2000 + 2 = 2011 bytes, and ScriptedServer never sends a 100 reply.
    EXPECT_EQ(raw[0].find("Expect:"), std::string::npos);
    EXPECT_EQ(raw[0].substr(raw[0].find("\r\n\r\n") + 4), body);

    requests.Poll();
    EXPECT_EQ(o.calls, 1) << "a completion runs once";
}

TEST_F(CurlTransportTest, GetAndPutUseTheirMethods) {
    // The 9 bytes include the leading space and the final newline, which must reach the callback
    // untrimmed.
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\n {\"a\":1}\n");
    Outcome get, put;
    requests.Send(RequestMethod::GET, server.Uri("/config"), Record(get), "D", "");
    requests.Send(RequestMethod::PUT, server.Uri("/thing"), Record(put), "D", "{}");
    PollUntilIdle();
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, " {\"a\":1}\n");
    EXPECT_EQ(put.status, 200);
    auto raw = server.Requests();
    ASSERT_EQ(raw.size(), 2u);
    bool sawGet = false, sawPut = false;
    // Both requests were in flight together, so either may be stored first; each is known by its
    // request line.
    for (const auto& r : raw) {
        if (r.rfind("GET /config HTTP/1.1\r\n", 0) == 0) {
            sawGet = true;
            EXPECT_EQ(r.find("Content-Type"), std::string::npos);
        }
        if (r.rfind("PUT /thing HTTP/1.1\r\n", 0) == 0) {
            sawPut = true;
            EXPECT_EQ(r.substr(r.find("\r\n\r\n") + 4), "{}");
        }
    }
    EXPECT_TRUE(sawGet && sawPut);
}

TEST_F(CurlTransportTest, RefusedConnectionCompletesOnceWithoutAStatus) {
    int port = 0;
    int fd = ListenOnLoopback(port);
    close(fd);
    Outcome o;
    requests.Send(RequestMethod::GET, "http://127.0.0.1:" + std::to_string(port) + "/config", Record(o), "D",
                  "");
    PollUntilIdle();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.status, HttpTransport::Refused);
    EXPECT_FALSE(RequestManager::Replied(o.status));
}

// An https address of a server that speaks plain HTTP is told apart from a closed port.
TEST_F(CurlTransportTest, HttpsToAPlainServerFailsAsNoTls) {
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    std::string uri = server.Uri("/config");
    // Replaces the four letters "http" and keeps the port, so a TLS hello reaches ScriptedServer.
    // Serve sees its first byte, 0x16, and answers in plain text.
    uri.replace(0, 4, "https");
    Outcome o;
    requests.Send(RequestMethod::GET, uri, Record(o), "D", "");
    PollUntilIdle();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.status, HttpTransport::TlsFailed);
    EXPECT_EQ(o.body, "");
}

TEST_F(CurlTransportTest, ServerThatNeverAnswersIsAbandoned) {
    int port = 0;
    int fd = ListenOnLoopback(port);  // the kernel accepts the connection; nobody reads or writes
    requests.limits.lowSpeedTime = 1s;
    Outcome o;
    requests.Send(RequestMethod::GET, "http://127.0.0.1:" + std::to_string(port) + "/config", Record(o), "D",
                  "");
    PollUntilIdle();
    // Closed only after the wait: closing earlier would break the connection and end the transfer
    // for another reason.
    close(fd);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.status, HttpTransport::TimedOut);
}

TEST_F(CurlTransportTest, ReplyBeyondTheSizeLimitIsATransportFailure) {
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" +
                          std::string(5000, 'x'));
    requests.limits.maxReplyBytes = 4096;
    Outcome big;
    requests.Send(RequestMethod::GET, server.Uri("/big"), Record(big), "D", "");
    PollUntilIdle();
    EXPECT_EQ(big.calls, 1);
    EXPECT_EQ(big.status, HttpTransport::TooLarge);
    EXPECT_EQ(big.body, "");

    // A body of exactly the limit still passes, 5000 against 5000, while the same body over the
    // limit of 4096 delivered nothing.
    requests.limits.maxReplyBytes = 5000;
    Outcome fits;
    requests.Send(RequestMethod::GET, server.Uri("/big"), Record(fits), "D", "");
    PollUntilIdle();
    EXPECT_EQ(fits.status, 200);
    EXPECT_EQ(fits.body.size(), 5000u);
}

// An address that cannot be used, such as one with an unclosed bracket, is reported like other
// failures: from Poll, once, with NoResponse.
TEST_F(CurlTransportTest, UnusableAddressesFailThroughTheCallback) {
    // Sized up front because Record keeps references into the vector; growing it would leave them
    // dangling.
    std::vector<Outcome> outcomes(3);
    const char* uris[] = {"http://[", "file:///etc/hostname", ""};
    for (size_t i = 0; i < 3; ++i) requests.Send(RequestMethod::GET, uris[i], Record(outcomes[i]), "D", "");
    for (const auto& o : outcomes) EXPECT_EQ(o.calls, 0) << "never from inside Send";
    PollUntilIdle();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].calls, 1) << uris[i];
        EXPECT_EQ(outcomes[i].status, RequestManager::NoResponse) << uris[i];
    }
}

TEST_F(CurlTransportTest, CallbackMayStartTheNextRequest) {
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    Outcome second;
    int firstCalls = 0;
    requests.Send(
        RequestMethod::GET, server.Uri("/one"),
        [&](std::int64_t, std::string) {
            ++firstCalls;
            // Send runs here inside Poll, while a completion is being delivered. The new request
            // counts as in flight, so PollUntilIdle goes on until it completes too.
            requests.Send(RequestMethod::GET, server.Uri("/two"), Record(second), "D", "");
        },
        "D", "");
    PollUntilIdle();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.body, "ok");
}

}  // namespace
