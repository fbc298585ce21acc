#pragma once
// The development game server for the channel tests: free ports, an in-memory database, salts of its own,
// short bot and turn waits. It can be stopped and started again on the same ports.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class TestServer {
  public:
    TestServer(double botWaitSeconds, double turnSeconds);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Empty when the server is up; otherwise why it is not.
    const std::string& error() const { return _error; }
    // The settings the server runs with, its bound addresses filled in.
    const nlohmann::json& settings() const { return _settings; }
    std::string Setting(const char* key) const { return _settings.value(key, ""); }

    // Stops the process (SIGTERM) and waits for it.
    void Stop();
    // Starts it again on the ports it had (an empty database). False, with error(), when it fails.
    bool Restart();

  private:
    bool Launch(const std::string& settingsFile);

    std::string _dir;
    int _pid = -1;
    std::string _error;
    nlohmann::json _settings;
};

// A loopback TCP relay to a target port whose connections can be cut, as a network fault would.
class CuttableRelay {
  public:
    explicit CuttableRelay(int targetPort);
    ~CuttableRelay();
    CuttableRelay(const CuttableRelay&) = delete;
    CuttableRelay& operator=(const CuttableRelay&) = delete;

    int port() const { return _port; }
    // Closes every connection relayed now; new ones are accepted as before.
    void Cut();

  private:
    struct State;
    std::unique_ptr<State> _state;
    int _port = 0;
};
