/*
 * Loads screen files by name and shares the parsed trees through a cache. Get answers from the
 * cache or calls Read, and the parser calls Get again for templates, so those are cached too.
 * Reload reads every cached file anew and keeps the old set, which Revert can bring back once. All
 * of this state is static and used without locks.
 */
#include "engine/UiFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Settings.h"
#include "engine/UiError.h"
#include "engine/UiParser.h"

namespace UiFiles {
namespace {

namespace fs = std::filesystem;

// Empty means no override, and Directory then falls back to the settings.
std::string& DirectoryOverride() {
    static std::string dir;
    return dir;
}

using Files = std::map<std::string, std::shared_ptr<const UiNode>>;

Files& Cache() {
    static Files cache;
    return cache;
}

// The cache as it stood before the last successful Reload.
Files& Previous() {
    static Files previous;
    return previous;
}

// Files being read, to catch a template that includes itself.
std::set<std::string>& Reading() {
    static std::set<std::string> reading;
    return reading;
}

std::shared_ptr<const UiNode> Read(const std::string& file) {
    // Any ".." is refused, even inside a longer name.
    if (file.empty() || file.find("..") != std::string::npos || fs::path(file).is_absolute())
        throw UiError(file, "", "a screen file is named by a path inside the screen folder");
    if (Reading().count(file)) throw UiError(file, "", "the file includes itself as a template");
    std::ifstream in(fs::path(Directory()) / file, std::ios::binary);
    if (!in) throw UiError(file, "", "cannot be read from " + Directory());
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw UiError(file, "", std::string("does not parse: ") + e.what());
    }
    // Entered before parsing, because templates come back here through Get: if a includes b and b
    // includes a, the second read of a throws.
    Reading().insert(file);
    try {
        auto node = UiParser::Parse(document, file, Get);
        Reading().erase(file);
        return node;
    } catch (...) {
        // A name left behind after a failure would make the next attempt look like a
        // self-inclusion.
        Reading().erase(file);
        throw;
    }
}

}  // namespace

std::string Directory() {
    if (!DirectoryOverride().empty()) return DirectoryOverride();
    return Settings::Current().assetsDir + "/ui";
}

void SetDirectory(std::string directory) {
    DirectoryOverride() = std::move(directory);
    // Cached names are relative to the folder, so neither set holds for another one.
    Cache().clear();
    Previous().clear();
}

std::shared_ptr<const UiNode> Get(const std::string& file) {
    auto it = Cache().find(file);
    if (it != Cache().end()) return it->second;
    auto node = Read(file);
    Cache()[file] = node;
    return node;
}

void Reload() {
    Files kept = Cache();
    Cache().clear();
    try {
        // A file already read as another's template comes from the new cache and is not parsed
        // twice.
        for (const auto& [file, node] : kept) Get(file);
    } catch (...) {
        // One bad file brings back the whole old set, so old and new trees never mix.
        Cache() = std::move(kept);
        throw;
    }
    Previous() = std::move(kept);
}

bool Revert() {
    if (Previous().empty()) return false;
    Cache() = std::move(Previous());
    Previous().clear();
    return true;
}

std::vector<std::string> All() {
    std::vector<std::string> files;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Directory(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), Directory()).generic_string());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace UiFiles
