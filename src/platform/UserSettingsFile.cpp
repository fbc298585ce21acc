/*
 * Keeps the player's JSON settings on disk, with Load behind both reading and writing. The content
 * is not held between calls: Read parses the file anew, and Write loads it, replaces one member
 * and writes the whole object back.
 */
#include "platform/UserSettingsFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "platform/BaseDirs.h"

namespace fs = std::filesystem;

namespace {
std::string& Chosen() {
    static std::string path;
    return path;
}

// The parsed object, nothing when the file is missing, or an error text.
struct Loaded {
    std::optional<nlohmann::json> object;
    std::string error;
};

Loaded Load(const std::string& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {nlohmann::json::object(), ""};
    // Errors other than a missing file, such as a folder that may not be searched, end here too,
    // so they are not taken for an empty object.
    if (status.type() != fs::file_type::regular) return {std::nullopt, "is not a file"};
    std::ifstream in(path);
    std::stringstream text;
    // Streaming an empty file sets the fail bit, so that is refused as well.
    if (!in || !(text << in.rdbuf())) return {std::nullopt, "cannot be read"};
    // The false turns parse exceptions off; bad text comes back as a discarded value.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {std::nullopt, "is not a JSON object"};
    return {std::move(j), ""};
}
}  // namespace

std::string UserSettingsFile::DefaultPath() {
    const std::string base = BaseDirs::ConfigHome();
    return base.empty() ? std::string() : base + "/pathwalls/settings.json";
}

void UserSettingsFile::Override(const std::string& path) {
    Chosen() = path;
}

std::string UserSettingsFile::Path() {
    return Chosen().empty() ? DefaultPath() : Chosen();
}

std::optional<nlohmann::json> UserSettingsFile::Read() {
    const std::string path = Path();
    if (path.empty()) return nlohmann::json::object();
    Loaded loaded = Load(path);
    if (!loaded.object) Log::Warning("settings: " + path + " " + loaded.error + "; the defaults are used");
    return loaded.object;
}

bool UserSettingsFile::Write(const std::string& member, const nlohmann::json& value) {
    const std::string path = Path();
    if (path.empty()) return false;
    // Loaded afresh so that edits made since the last read survive; a missing file starts as an
    // empty object.
    Loaded loaded = Load(path);
    if (!loaded.object) return false;
    (*loaded.object)[member] = value;
    std::string error;
    if (WriteFileAtomically(path, loaded.object->dump(2) + "\n", nullptr, &error)) return true;
    Log::Warning("settings: cannot write " + path + ": " + error);
    return false;
}
