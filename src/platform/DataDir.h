#pragma once
#include <string>

// Where preferences and the device id live: $XDG_DATA_HOME/pathwalls, else ~/.local/share/pathwalls
// (BaseDirs). An override (the --data-dir flag) wins.
class DataDir {
  public:
    // The directory in use; made (with its parents) on first call. Empty (reported to SaveFailure) when
    // it cannot be made.
    static const std::string& Path();
    static void Override(const std::string& directory);
    // The default location from the environment, without making it; empty when there is none.
    static std::string DefaultPath();
};
