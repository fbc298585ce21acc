#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string& error) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--settings") {
            if (!value(c.settingsFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--device-id") {
            if (!value(c.deviceId)) return std::nullopt;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--automation") {
            c.automation = true;
        } else if (a == "--offline-match") {
            c.offlineMatch = true;
        } else if (a == "--watch-ui") {
            c.watchUi = true;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return std::nullopt;
        } else if (a == "--frames") {
            std::string n;
            if (!value(n)) return std::nullopt;
            auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), c.screenshotFrames);
            if (ec != std::errc() || p != n.data() + n.size() || c.screenshotFrames < 1) {
                error = "--frames needs a positive whole number";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    return c;
}

const char* CommandLine::Usage() {
    return "usage: game [--settings FILE] [--data-dir DIR] [--device-id ID] [--headless] [--automation]\n"
           "            [--offline-match] [--watch-ui] [--screenshot FILE --frames N]\n";
}
