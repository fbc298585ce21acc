#pragma once
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

// The build's settings (config/settings.json): server addresses, salts and keys. No salt or key lives in
// code.
struct Settings {
    std::string serverUri = "http://127.0.0.1:8080";
    std::string matchSocketUri = "http://127.0.0.1:8081";
    std::string lobbySocketUri = "http://127.0.0.1:8082";
    std::string hashSalt;
    std::string matchSalt;
    std::string gatewayUri;
    std::string gatewayApiKey;
    std::string gatewayRedirectUri;
    std::string packagePrefix;
    std::string marketPage;
    std::string billingKey;
    std::string adAppKey;
    std::string adZoneId;
    std::string market = "GOOGLE_PLAY";
    bool debugMode = false;
    std::string fontFile;
    // Network time-outs, member "timeouts" in seconds, each member overriding its default on its own:
    // "httpConnectSeconds" for the HTTP connect step, "httpStallSeconds" (whole seconds) for a transfer
    // that moves no byte, "channelConnectSeconds" for a channel's attempt until it has joined, and
    // "channelAckSeconds" for a channel's acknowledgement. A value that is no positive number is ignored.
    struct Timeouts {
        std::chrono::milliseconds httpConnect{10'000};
        std::chrono::seconds httpStall{20};
        std::chrono::milliseconds channelConnect{20'000};
        std::chrono::milliseconds channelAck{20'000};
    } timeouts;
    // Which renderer draws the window: "auto" (the GPU's where the machine has one), "software" or
    // "accelerated".
    std::string renderer = "auto";
    // A PEM file of certificate authorities trusted for https and wss besides the system's, for a game
    // server whose certificate a private authority signed (empty: the system's only).
    std::string caFile;
    std::string assetsDir = "assets";  // not in the file: where art and tables are found
    std::string dataDir;               // not in the file: preferences, device id, analytics

    // Reads the file; a missing member keeps its default. Returns false (and logs) when unreadable.
    bool Load(const std::string& path);
    void FromJson(const nlohmann::json& j);

    static Settings& Current();
};
