#pragma once
#include <map>
#include <memory>
#include <string>

// A loopback HTTP listener that answers some paths with a fixed reply and, for every other path, accepts
// the connection, reads the request and never answers, as a hung server does.
class StallingServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    // Replies by request path (without the query).
    explicit StallingServer(std::map<std::string, Reply> answered = {});
    ~StallingServer();
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    // 0 when the listener could not be opened.
    int port() const { return _port; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(_port); }

  private:
    struct State;
    std::unique_ptr<State> _state;
    int _port = 0;
};
