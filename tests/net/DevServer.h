#pragma once
// Runs the development game server for a test suite: free ports, an in-memory database, a salt of its
// own; stopped when the object goes away.
#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

class DevServer {
  public:
    struct Options {
        // Merged over the settings' "server" member (botWaitSeconds, minClientVersion, ...).
        nlohmann::json server = nlohmann::json::object();
        // ":memory:", or a file in the server's own temporary directory that outlives Stop().
        bool databaseFile = false;
        // As a LAN host runs it: listening on every address, on three ports in a row (so that a game's
        // --server finds all three from the first), with the shipped salts.
        bool lan = false;
        // A certificate and its key: the game listeners speak TLS and the written addresses are https.
        std::string tlsCert;
        std::string tlsKey;
        // A database file of the caller's, over databaseFile: the servers of one cluster share it.
        std::string sharedDatabase;
        // The REST signature salt; empty: one of its own. The servers of one cluster need the same.
        std::string hashSalt;
    };
    DevServer();
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Empty when the server is up; otherwise why it is not.
    const std::string& error() const { return _error; }
    // The settings the server runs with, its bound addresses filled in.
    const nlohmann::json& settings() const { return _settings; }
    std::string serverUri() const { return _settings.value("serverUri", ""); }
    std::string hashSalt() const { return _settings.value("hashSalt", ""); }
    // The REST port (the first of the three in LAN mode).
    int port() const;
    // The settings file with the bound addresses, for clients' --settings.
    std::string settingsFile() const { return _dir + "/effective.json"; }
    // The database file when Options::databaseFile is set.
    std::string databasePath() const { return _dir + "/game.db"; }

    // Stops the process (SIGTERM, or the signal given) and waits for it.
    void Stop(int signal = SIGTERM);
    // Stops it with the signal and starts it again on the addresses it had. False, with error(), when it
    // fails.
    bool Restart(int signal = SIGTERM);

  private:
    bool Launch(const std::string& settingsPath);
    bool LaunchOnFreePortsInARow(nlohmann::json settings, const std::string& input);

    std::string _database = ":memory:";
    std::string _dir;
    int _pid = -1;
    bool _lan = false;
    std::string _error;
    nlohmann::json _settings;
};
