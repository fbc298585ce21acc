#include "platform/ProgramFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ProgramFiles::Executable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string ProgramFiles::RootFor(const std::string& executable) {
    if (executable.empty()) return {};
    const fs::path dir = fs::path(executable).parent_path();
    // Installed: <prefix>/bin/pathwalls and <prefix>/share/pathwalls, or as Debian's games policy lays a
    // package out, <prefix>/games/pathwalls and <prefix>/share/games/pathwalls. Build tree: build/game and
    // build/share/pathwalls, whose folders link to the sources.
    for (const fs::path& candidate :
         {dir.parent_path() / "share" / "pathwalls", dir.parent_path() / "share" / "games" / "pathwalls",
          dir / "share" / "pathwalls"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate / "config" / "settings.json", ec) &&
            fs::is_directory(candidate / "assets", ec))
            return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

std::string ProgramFiles::Root() {
    return RootFor(Executable());
}
