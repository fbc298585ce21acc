#pragma once
#include <string>

// The per-user base directories as the XDG rules lay them out: the variable when it holds an absolute path
// (a relative one is invalid and ignored), else the given folder under the home directory. The home
// directory is $HOME, or the account's own from the password database when HOME is unset or relative.
// Empty when neither gives an absolute path.
namespace BaseDirs {
std::string Home();
std::string DataHome();    // $XDG_DATA_HOME, else ~/.local/share
std::string ConfigHome();  // $XDG_CONFIG_HOME, else ~/.config
}  // namespace BaseDirs
