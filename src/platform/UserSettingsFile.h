#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The player's own settings file, $XDG_CONFIG_HOME/pathwalls/settings.json (else
// ~/.config/pathwalls/settings.json). Its members override the shipped defaults one by one; the program
// only ever changes the members it owns (the window's placement) and leaves the rest as the player wrote
// them.
class UserSettingsFile {
  public:
    static std::string DefaultPath();
    // An override (tests, a second player on one machine); empty goes back to the default.
    static void Override(const std::string& path);
    static std::string Path();

    // The file's object. A missing file is an empty object; a directory, an unreadable file or one that is
    // no JSON object is logged (one line) and gives nothing.
    static std::optional<nlohmann::json> Read();
    // Sets one member and writes the file atomically, making its folder on first change. A file that
    // exists but cannot be read is left untouched (false), so the player's text is never lost.
    static bool Write(const std::string& member, const nlohmann::json& value);
};
