#pragma once
#include <memory>
#include <string>
#include <vector>

// An HTTP proxy on loopback that only tunnels (CONNECT), as the proxies of offices and schools do for
// WebSockets. It keeps the head of every request it was sent, and can answer each with a refusal instead.
class TunnelProxy {
  public:
    TunnelProxy();
    ~TunnelProxy();
    TunnelProxy(const TunnelProxy&) = delete;
    TunnelProxy& operator=(const TunnelProxy&) = delete;

    int port() const { return port_; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request heads received so far ("CONNECT host:port HTTP/1.1\r\n...").
    std::vector<std::string> Requests() const;
    // 0: tunnel; otherwise the status every request is answered with (and the connection closed).
    void RefuseWith(int status);

    struct State;  // shared with the connections' threads

  private:
    std::shared_ptr<State> state_;
    int port_ = 0;
};
