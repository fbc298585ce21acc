/*
 * Turns each event into one ordered JSON object, logs it, and adds it to the end of a file whose
 * path is shared by the whole program. The event methods only build the object and Append does the
 * writing, so a change of path applies from the next event on.
 */
#include "menus/AnalyticsManager.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SaveFailure.h"

namespace {
std::string& Path() {
    // Built on first use, so an event sent while other globals are still being initialised finds a
    // valid string.
    static std::string path;
    return path;
}

void Append(const nlohmann::ordered_json& event) {
    // Replace: an event text may carry a player's input (a gift code), which need not be valid UTF-8.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Debug("analytics " + line);
    if (Path().empty()) return;
    // Opened and closed per event, so a line does not wait in the stream's buffer after the call;
    // append mode keeps the earlier lines.
    std::ofstream out(Path(), std::ios::app);
    if (!out) {
        SaveFailure::Report(Path(), "cannot be opened");
        return;
    }
    out << line << '\n';
}
}  // namespace

void AnalyticsManager::SetFile(const std::string& path) {
    Path() = path;
}

const std::string& AnalyticsManager::File() {
    return Path();
}

void AnalyticsManager::NewDesignEvent(const std::string& event) {
    Append({{"type", "design"}, {"event", event}});
}

void AnalyticsManager::NewResourceEvent(FlowType flow, const std::string& currency, std::int32_t amount,
                                        const std::string& itemType, const std::string& itemId) {
    Append({{"type", "resource"},
            {"flow", flow == FlowType::Source ? "source" : "sink"},
            {"currency", currency},
            {"amount", amount},
            {"itemType", itemType},
            {"itemId", itemId}});
}

void AnalyticsManager::NewErrorEvent(const std::string& severity, const std::string& message) {
    Append({{"type", "error"}, {"severity", severity}, {"message", message}});
}
