#pragma once
#include <string>

// Where the program's shipped files (assets/, config/) live, found from the executable's own location:
// <prefix>/share/pathwalls beside an installed <prefix>/bin, or share/pathwalls in the build tree. The
// working directory never matters.
class ProgramFiles {
  public:
    // The folder that holds assets/ and config/; empty when neither layout is found beside the program.
    static std::string Root();
    // The same search from another executable path (tests).
    static std::string RootFor(const std::string& executable);
    // The running executable's path, from /proc/self/exe.
    static std::string Executable();
};
