#pragma once
// The seam between the request layer and the HTTP library: RequestManager builds signed requests, a
// transport moves them. Tests drive RequestManager with a scripted transport.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class RequestMethod { POST = 0, GET = 1, PUT = 2 };

// A server that accepts the connection and then goes quiet must not hold a request forever: the connect
// step and a stalled transfer each give up after a while.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    // The transfer is abandoned when it moves fewer than lowSpeedBytesPerSecond for lowSpeedTime.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{20};
    // A reply body larger than this is abandoned as a transport failure rather than held in memory; the
    // largest real reply (the avatar catalogue) is a few tens of kilobytes.
    std::size_t maxReplyBytes = 16u << 20;
};

struct HttpRequest {
    RequestMethod method = RequestMethod::GET;
    std::string uri;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    HttpLimits limits;
};

class HttpTransport {
  public:
    // Statuses of a transfer that got no complete HTTP reply. All are below zero, so that none is taken
    // for a reply; the named ones let a message say why, NoResponse stands for every other cause (reset,
    // too large, bad address).
    static constexpr std::int64_t NoResponse = -1;
    static constexpr std::int64_t Refused = -2;       // nothing listens at the address
    static constexpr std::int64_t HostNotFound = -3;  // the host name does not resolve
    static constexpr std::int64_t CertificateRejected = -4;
    static constexpr std::int64_t TlsFailed = -5;  // no TLS handshake: an https address of a plain server
    static constexpr std::int64_t TimedOut = -6;   // connected, or trying to, but no answer in time
    static constexpr std::int64_t TooLarge = -7;   // the reply went past HttpLimits::maxReplyBytes
    static bool Replied(std::int64_t status) { return status >= 0; }
    using Completion = std::function<void(std::int64_t statusCode, std::string body)>;

    virtual ~HttpTransport() = default;
    // Begins a transfer. `done` runs exactly once, from a later Poll, never from inside Start.
    virtual void Start(HttpRequest request, Completion done) = 0;
    // Moves the transfers on and runs the completions of those that ended. With maxWait > 0 it may first
    // block that long for network activity (tests use it to wait without spinning).
    virtual void Poll(std::chrono::milliseconds maxWait) = 0;
    virtual std::size_t InFlight() const = 0;
};
