/*
 * Picks the data folder, an override before the environment's default, and makes it when it is
 * first asked for. The path is remembered only after that succeeds.
 */
#include "platform/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/SaveFailure.h"

namespace {
std::optional<std::string>& Chosen() {
    static std::optional<std::string> dir;
    return dir;
}
std::string& Made() {
    static std::string made;
    return made;
}
}  // namespace

std::string DataDir::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/pathwalls";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/pathwalls";
    return ".pathwalls";
}

void DataDir::Override(const std::string& directory) {
    Chosen() = directory;
    // Drops the remembered folder, so the next Path() makes and returns the new one.
    Made().clear();
}

const std::string& DataDir::Path() {
    if (!Made().empty()) return Made();
    std::string dir = Chosen().value_or(DefaultPath());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is not remembered: each later call tries again and reports again.
    if (ec) {
        SaveFailure::Report(dir, "cannot make the folder: " + ec.message());
        static const std::string none;
        return none;
    }
    Made() = dir;
    return Made();
}
