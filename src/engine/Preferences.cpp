/*
 * Keeps the preferences as one JSON object in memory, which the getters read without touching the
 * disk. Open fills it from a file and remembers the path; each setter or deletion changes the
 * object and then saves the whole of it through WriteFileAtomically. Open or OpenInMemory replaces
 * everything held before, so either belongs ahead of the first read.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/PreferenceKeys.h"
#include "engine/SaveFailure.h"

namespace {
struct State {
    std::string path;
    nlohmann::json values = nlohmann::json::object();
};
State& S() {
    static State s;
    return s;
}

// Values stored under a key's old name move to its new one, in memory: the next write stores them so.
void MoveRenamedKeys(nlohmann::json& values) {
    for (const auto& [from, to] : PreferenceKeys::kRenamed) {
        auto old = values.find(from);
        if (old == values.end()) continue;
        // A value already under the new name is kept, and the old entry is erased in both cases.
        if (!values.contains(to)) values[to] = *old;
        values.erase(from);
    }
}
}  // namespace

// Writes the text to a temporary file beside the target and renames it over the target, so a
// failure on the way leaves the old file as it was. Returns false on failure, with the reason in
// error if that is given.
bool WriteFileAtomically(const std::string& path, const std::string& text,
                         const std::function<void()>& beforeReplace, std::string* error) {
    // An empty tmp means there is no temporary file to remove yet.
    auto fail = [&](const std::string& what, int code, const std::string& tmp) {
        if (error) *error = what + ": " + std::strerror(code);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        return false;
    };
    std::error_code ec;
    auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot make " + dir.string(), ec.value(), "");
    std::string tmp = path + ".tmp";
    // Mode 0600 lets only the owner read and write a newly created file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return fail("cannot write " + tmp, errno, "");
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is simply tried again; a partial one goes on from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            const int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("cannot write " + tmp, code, tmp);
        }
        done += static_cast<size_t>(n);
    }
    // A full disk may only show at fsync or close; the old file is replaced only once the new one is whole.
    if (::fsync(fd) != 0) {
        // Taken before close, which may overwrite errno.
        const int code = errno;
        ::close(fd);
        return fail("cannot write " + tmp, code, tmp);
    }
    if (::close(fd) != 0) return fail("cannot write " + tmp, errno, tmp);
    // At this point the new file is complete and closed while the old one still stands under its
    // name.
    if (beforeReplace) beforeReplace();
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, errno, tmp);
    return true;
}

void Preferences::Open(const std::string& path) {
    auto& s = S();
    s.path = path;
    // Emptied first, so a missing or damaged file leaves no values from an earlier Open.
    s.values = nlohmann::json::object();
    std::ifstream in(path);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("preferences file " + path + " is damaged; starting with empty preferences");
        return;
    }
    s.values = std::move(j);
    MoveRenamedKeys(s.values);
}

void Preferences::OpenInMemory() {
    // The empty path is what makes Save return without writing.
    S().path.clear();
    S().values = nlohmann::json::object();
}

bool Preferences::HasKey(const std::string& key) {
    return S().values.contains(key);
}

int Preferences::GetInt(const std::string& key, int fallback) {
    auto it = S().values.find(key);
    // Values are not converted between types: a number stored as a float or a string gives the
    // fallback.
    if (it == S().values.end() || !it->is_number_integer()) return fallback;
    return it->get<int>();
}

float Preferences::GetFloat(const std::string& key, float fallback) {
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_number_float()) return fallback;
    return it->get<float>();
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

void Preferences::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    Save();
}

void Preferences::SetFloat(const std::string& key, float value) {
    // Stored as a floating-point number, so 1 is written as 1.0 and still passes the
    // is_number_float test in GetFloat after a reload.
    S().values[key] = static_cast<double>(value);
    Save();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    S().values[key] = value;
    Save();
}

void Preferences::DeleteKey(const std::string& key) {
    S().values.erase(key);
    Save();
}

void Preferences::DeleteAll() {
    S().values = nlohmann::json::object();
    Save();
}

void Preferences::Save() {
    if (S().path.empty()) return;
    std::string error;
    // A failed write is reported, and the values in memory stay changed, so the next successful
    // save includes them.
    if (!WriteFileAtomically(S().path, S().values.dump(), beforeReplaceForTests, &error))
        SaveFailure::Report(S().path, error);
}
