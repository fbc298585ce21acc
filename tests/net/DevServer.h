#pragma once
// Runs the development game server for a test suite: free ports, an in-memory database, a salt of its
// own; stopped when the object goes away.
#include <string>

#include <nlohmann/json.hpp>

class DevServer {
  public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Empty when the server is up; otherwise why it is not.
    const std::string& error() const { return _error; }
    // The settings the server runs with, its bound addresses filled in.
    const nlohmann::json& settings() const { return _settings; }
    std::string serverUri() const { return _settings.value("serverUri", ""); }
    std::string hashSalt() const { return _settings.value("hashSalt", ""); }

  private:
    std::string _dir;
    int _pid = -1;
    std::string _error;
    nlohmann::json _settings;
};
