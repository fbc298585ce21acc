/*
 * Finds the per-user folders from the environment, asking it again on each call. A variable counts
 * only when its value is absolute; otherwise a fixed suffix goes under the home directory.
 */
#include "platform/BaseDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {
bool Absolute(const char* path) {
    return path && path[0] == '/';
}

std::string Under(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    if (Absolute(value)) return value;
    const std::string home = BaseDirs::Home();
    // An unknown home stays empty, because the suffix alone would name a folder at the root, such
    // as /.config.
    return home.empty() ? std::string() : home + belowHome;
}
}  // namespace

namespace BaseDirs {

std::string Home() {
    const char* home = std::getenv("HOME");
    if (Absolute(home)) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        Absolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::string DataHome() {
    return Under("XDG_DATA_HOME", "/.local/share");
}

std::string ConfigHome() {
    return Under("XDG_CONFIG_HOME", "/.config");
}

}  // namespace BaseDirs
