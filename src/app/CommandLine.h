#pragma once
#include <optional>
#include <string>

// The command line of the game program.
struct CommandLine {
    std::string settingsFile = "config/settings.json";
    std::string dataDir;
    std::string deviceId;
    bool headless = false;
    bool automation = false;
    bool offlineMatch = false;
    bool watchUi = false;
    std::string screenshotFile;
    int screenshotFrames = 1;

    // Parses argv; on an error returns nothing and sets error.
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
