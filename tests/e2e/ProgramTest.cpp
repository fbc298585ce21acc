// The game program as a player meets it: its command line, the player's own settings file, and a data
// directory it may not write.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

size_t LinesWith(const std::string& log, const std::string& part) {
    std::istringstream lines(log);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
    return count;
}

// A loopback port nobody listens on: bound once to learn a free one, then let go.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

TEST(E2eProgram, TheCommandLineAnswersAndRefusesWithoutStartingTheGame) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // what standard output holds ("" for nothing)
        const char* err;  // what standard error holds
    };
    const Case cases[] = {
        {{"--help"}, 0, "--server URL", ""},
        {{"--version"}, 0, "pathwalls 0.26", ""},
        {{"--no-such-flag"}, 2, "", "unknown option --no-such-flag"},
        {{"--server"}, 2, "", "--server needs a value"},
        {{"--server", "ftp://192.168.1.20:8080"}, 2, "", "http or https address"},
        {{"--server", "192.168.1.20:8080"}, 2, "", "http or https address"},
        {{"--server", "http://player:secret@192.168.1.20:8080"}, 2, "", "without a user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        ProgramRun run = RunGame(c.args);
        EXPECT_EQ(run.status, c.status);
        if (*c.out) {
            EXPECT_THAT(run.out, HasSubstr(c.out));
        } else {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_THAT(run.err, HasSubstr(c.err));
        if (c.status == 2) {
            EXPECT_THAT(run.err, HasSubstr("usage: pathwalls"));
        }
    }
}

// Faults met before the first frame: each ends the program at once with one line that names it and a
// non-zero status, never an abort or a game that runs where nobody sees it.
TEST(E2eProgram, AStartUpFaultGivesOneClearLineAndAFailingExit) {
    TempDir home;
    const fs::path notJson = fs::path(home.dataDir()) / "list.json";
    WriteFile(notJson, "[1, 2]");
    const std::string data = home.dataDir() + "/data";
    struct Case {
        std::vector<std::string> args;
        bool display;
        const char* err;
    };
    const Case cases[] = {
        {{"--settings", home.dataDir(), "--headless"}, true, "is not a file"},
        {{"--settings", home.dataDir() + "/missing.json", "--headless"}, true, "does not exist"},
        {{"--settings", notJson.string(), "--headless"}, true, "is not a JSON object"},
        {{"--offline-match"}, false, "no display"},
    };
    const char* displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::map<std::string, std::string> saved;
    for (const char* name : displayVariables)
        if (const char* value = std::getenv(name)) saved[name] = value;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[std::min<size_t>(1, c.args.size() - 1)]);
        if (!c.display)
            for (const char* name : displayVariables) unsetenv(name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data, "--automation"});
        ProgramRun run = RunGame(args);
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.err));
        EXPECT_EQ(LinesWith(run.err, "[error]"), 1u) << run.err;
        EXPECT_THAT(run.err, Not(HasSubstr("terminate called")));
    }
}

// A windowed run (on SDL's display-less "dummy" driver) leaves the window's placement in the player's
// file for the next start, next to what the player wrote there.
TEST(E2eProgram, AWindowedRunKeepsItsPlacementInThePlayersFile) {
    TempDir home;
    const fs::path file = fs::path(home.dataDir()) / "config" / "pathwalls" / "settings.json";
    WriteFile(file, R"({"fontFile": ""})");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (fs::path(home.dataDir()) / "config").c_str(), 1);
    ProgramRun run = RunGame({"--automation", "--offline-match", "--data-dir", home.dataDir() + "/data"});
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_CONFIG_HOME"}) unsetenv(name);
    ASSERT_EQ(run.status, 0) << run.err;
    auto own = json::parse(ReadFile(file), nullptr, false);
    ASSERT_TRUE(own.is_object()) << ReadFile(file);
    EXPECT_EQ(own["fontFile"], "");
    EXPECT_GT(own["window"].value("width", 0), 0);
    EXPECT_GT(own["window"].value("height", 0), 0);
    EXPECT_EQ(own["window"].value("fullscreen", true), false);
}

// Settings come from the program's own files, then the player's file member by member; debug lines are
// written only when one of them asks for debug mode.
TEST(E2eProgram, ThePlayersOwnSettingsOverrideTheShippedOnesMemberByMember) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    const std::string deviceId = "1d0c5e2a-7b44-4c7e-9a51-3f2b8e6d9c10";
    for (bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "no debug mode");
        TempDir device;
        json own = {{"debugMode", debugMode}, {"fontFile", 12}};
        for (const char* key : {"serverUri", "matchSocketUri", "lobbySocketUri", "hashSalt"})
            own[key] = server.settings()[key];
        WriteFile(fs::path(device.dataDir()) / "config" / "pathwalls" / "settings.json", own.dump());

        GameProcess::Options options;
        options.dataDir = device.dataDir();
        options.captureLog = true;
        options.verbose = false;
        options.workingDir = "/";
        GameProcess game({"--device-id", deviceId}, options);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }))
            << "the player's server addresses and salt were not used";
        ASSERT_EQ(game.Quit(), 0);

        const std::string log = game.LogText();
        EXPECT_EQ(LinesWith(log, "fontFile"), 1u) << log;
        EXPECT_EQ(LinesWith(log, "[debug]") > 0, debugMode) << log;
        if (!debugMode) {
            EXPECT_THAT(log, Not(HasSubstr(deviceId)));
        }
    }
}

TEST(E2eProgram, AnUnusableSettingsFileOfThePlayerGivesTheDefaultsAndOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"not JSON", [](const fs::path& f) { WriteFile(f, "{\"debugMode\": tr"); }},
        {"a directory", [](const fs::path& f) { fs::create_directories(f); }},
        {"unreadable",
         [](const fs::path& f) {
             WriteFile(f, "{\"debugMode\": true}");
             chmod(f.c_str(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir device;
        chmod(device.dataDir().c_str(), 0777);
        const fs::path file = fs::path(device.dataDir()) / "config" / "pathwalls" / "settings.json";
        c.make(file);
        GameProcess::Options options;
        options.dataDir = device.dataDir();
        options.captureLog = true;
        options.verbose = false;
        options.unprivileged = true;
        GameProcess game({"--offline-match"}, options);
        game.Step(2);
        EXPECT_EQ(game.State()["online"], false);
        ASSERT_EQ(game.Quit(), 0);
        EXPECT_EQ(LinesWith(game.LogText(), file.string()), 1u) << game.LogText();
        EXPECT_EQ(LinesWith(game.LogText(), "[debug]"), 0u);
        if (fs::is_regular_file(file)) {
            chmod(file.c_str(), 0644);
            EXPECT_THAT(ReadFile(file), HasSubstr("debugMode"));
        }
    }
}

// The data directory cannot take a write: the game runs on, says once that progress cannot be kept,
// and what was stored stays as it was. The server is unreachable too: its dialog asks, retries and lets
// the player go on offline.
TEST(E2eProgram, AReadOnlyOrFullDataDirectoryKeepsWhatIsStoredAndTheGameRunsOn) {
    const std::string preferences =
        R"({"user":"{\"name\":\"Ava\",\"gold\":750,\"deviceId\":\"stored\"}","gold":750,"tutorial":1})";
    const std::string deviceId = "0f6b1c9e-2d3a-4e5f-8a7b-6c5d4e3f2a1b\n";
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        TempDir device;
        const fs::path dir = device.dataDir();
        WriteFile(dir / "preferences.json", preferences);
        WriteFile(dir / "device-id", deviceId);
        GameProcess::Options options;
        options.dataDir = dir.string();
        options.captureLog = !full;  // a full disk takes no log either
        options.verbose = false;
        if (full) {
            options.fileSizeLimit = 0;
        } else {
            chmod(dir.c_str(), 0555);
            options.unprivileged = true;
        }
        const std::string server = "http://127.0.0.1:" + std::to_string(ClosedPort());
        GameProcess game({"--server", server}, options);

        ASSERT_TRUE(game.RunUntil([&] { return !game.State()["dialog"].is_null(); }));
        EXPECT_EQ(game.State()["dialog"]["text"], Localized("dialog_connection_error"));
        EXPECT_TRUE(game.Shown("InfoPanelGo"));
        EXPECT_EQ(game.Text("InfoLabel"), Localized("dialog_cannot_save"));
        // No: the server is asked again and the same question comes back.
        ASSERT_TRUE(game.Tap("NoButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return !game.State()["dialog"].is_null(); }));
        ASSERT_TRUE(game.Tap("YesButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return ActiveSelf(game, "ShowWhenLoginGo"); }));
        EXPECT_EQ(game.Text("NameLabel"), "Ava");
        ASSERT_TRUE(game.Tap("OfflineMatchButton")["ok"]);
        ASSERT_TRUE(game.Tap("TwoPlayersButton")["ok"]);
        game.Step(2);
        EXPECT_EQ(game.State()["online"], false);
        ASSERT_EQ(game.Quit(), 0);

        chmod(dir.c_str(), 0755);
        EXPECT_EQ(ReadFile(dir / "preferences.json"), preferences);
        EXPECT_EQ(ReadFile(dir / "device-id"), deviceId);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        if (!full) {
            EXPECT_EQ(LinesWith(game.LogText(), "cannot save"), 1u) << game.LogText();
        }
    }
}

}  // namespace
