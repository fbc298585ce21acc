#pragma once
#include <sys/types.h>

#include <string>

// The relay of holding_proxy.js between a game and the dev server: it passes every request on, except
// the one it is told to hold, at the step it is told (before the server sees it, or with the server's
// answer kept back), until the test releases it or cuts its connection.
class HoldingProxy {
  public:
    explicit HoldingProxy(int targetPort);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    // 0 when the relay did not start.
    int port() const { return _port; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // The next request for path waits: before it reaches the server, or (afterAnswer) once it was answered.
    void Hold(const std::string& path, bool afterAnswer);
    // Whether the request is held now; does not wait.
    bool Held();
    void Release();
    void Cut();

  private:
    void Command(const std::string& line);
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    int _port = 0;
    bool _held = false;
    std::string _buffer;
};
