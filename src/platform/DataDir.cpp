/*
 * Settles on one data folder, creates it on demand and remembers it, so later calls of Path skip
 * the file system until Override forgets it.
 */
#include "platform/DataDir.h"

#include <filesystem>
#include <optional>

#include "engine/SaveFailure.h"
#include "platform/BaseDirs.h"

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
    const std::string base = BaseDirs::DataHome();
    return base.empty() ? std::string() : base + "/pathwalls";
}

// An empty string still counts as chosen: Path then reports a failure and does not use the
// default.
void DataDir::Override(const std::string& directory) {
    Chosen() = directory;
    Made().clear();
}

const std::string& DataDir::Path() {
    if (!Made().empty()) return Made();
    std::string dir = Chosen().value_or(DefaultPath());
    static const std::string none;
    if (dir.empty()) {
        SaveFailure::Report("the data folder", "no home directory and no absolute XDG_DATA_HOME");
        return none;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        SaveFailure::Report(dir, "cannot make the folder: " + ec.message());
        return none;
    }
    // Stored only on success, so after a failure the next call tries again.
    Made() = dir;
    return Made();
}
