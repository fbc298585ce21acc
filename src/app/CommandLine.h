#pragma once
#include <optional>
#include <string>

#include "net/ServerAddress.h"

// The command line of the game program.
struct CommandLine {
    std::string settingsFile;  // empty: config/settings.json among the program's own files
    std::string dataDir;
    std::string deviceId;
    bool headless = false;
    bool automation = false;
    bool offlineMatch = false;
    bool watchUi = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    std::optional<ServerAddress> server;
    // The caFile setting: a private authority's certificate, for a LAN server's own certificate.
    std::string caFile;
    std::string screenshotFile;
    int screenshotFrames = 1;

    // Parses argv; on an error returns nothing and sets error.
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
    static const char* Version();
};
