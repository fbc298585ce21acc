#include "engine/Settings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace {
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::Warning(std::string("settings: ignoring ") + key + " of the wrong type");
    }
}

// A time-out in seconds: a positive number up to a day, rounded up to the duration's unit.
template <class Duration>
void ReadSeconds(const nlohmann::json& j, const char* key, Duration& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    constexpr double kDay = 86400;
    const double seconds = it->is_number() ? it->get<double>() : NAN;
    if (!(seconds > 0 && seconds <= kDay)) {
        Log::Warning(std::string("settings: ignoring timeouts.") + key + ": not a number of seconds above 0");
        return;
    }
    out = std::chrono::ceil<Duration>(std::chrono::duration<double>(seconds));
}

void ReadTimeouts(const nlohmann::json& j, Settings::Timeouts& out) {
    auto it = j.find("timeouts");
    if (it == j.end()) return;
    if (!it->is_object()) {
        Log::Warning("settings: ignoring timeouts of the wrong type");
        return;
    }
    ReadSeconds(*it, "httpConnectSeconds", out.httpConnect);
    ReadSeconds(*it, "httpStallSeconds", out.httpStall);
    ReadSeconds(*it, "channelConnectSeconds", out.channelConnect);
    ReadSeconds(*it, "channelAckSeconds", out.channelAck);
}
}  // namespace

void Settings::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return;
    Read(j, "serverUri", serverUri);
    Read(j, "matchSocketUri", matchSocketUri);
    Read(j, "lobbySocketUri", lobbySocketUri);
    Read(j, "hashSalt", hashSalt);
    Read(j, "matchSalt", matchSalt);
    Read(j, "gatewayUri", gatewayUri);
    Read(j, "gatewayApiKey", gatewayApiKey);
    Read(j, "gatewayRedirectUri", gatewayRedirectUri);
    Read(j, "packagePrefix", packagePrefix);
    Read(j, "marketPage", marketPage);
    Read(j, "billingKey", billingKey);
    Read(j, "adAppKey", adAppKey);
    Read(j, "adZoneId", adZoneId);
    Read(j, "market", market);
    Read(j, "debugMode", debugMode);
    Read(j, "fontFile", fontFile);
    ReadTimeouts(j, timeouts);
    Read(j, "renderer", renderer);
    Read(j, "caFile", caFile);
}

bool Settings::Load(const std::string& path) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        Log::Error("settings: " + path + " does not exist");
        return false;
    }
    // A folder opens as a stream whose first read throws.
    if (type != std::filesystem::file_type::regular) {
        Log::Error("settings: " + path + " is not a file");
        return false;
    }
    std::ifstream in(path);
    std::stringstream text;
    if (!in || !(text << in.rdbuf())) {
        Log::Error("settings: cannot read " + path);
        return false;
    }
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings: " + path + " is not a JSON object");
        return false;
    }
    FromJson(j);
    return true;
}

Settings& Settings::Current() {
    static Settings settings;
    return settings;
}
