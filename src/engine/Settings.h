#pragma once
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
    std::string assetsDir = "assets";  // not in the file: where art and tables are found
    std::string dataDir;               // not in the file: preferences, device id, analytics

    // Reads the file; a missing member keeps its default. Returns false (and logs) when unreadable.
    bool Load(const std::string& path);
    void FromJson(const nlohmann::json& j);

    static Settings& Current();
};
