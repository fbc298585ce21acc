// A server that accepts the connection and never answers: the start-up and the sign-in show the loading
// indicator for as long as their request is outstanding, and give up once the transfer has stalled for
// the settings' time (two seconds here).
#include <fstream>
#include <functional>

#include "MenuFlow.h"
#include "StallingServer.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

// Far below the shipped twenty seconds, so that a transfer given up within kGiveUpSeconds was given up by
// the setting.
constexpr int kStallSeconds = 2;
constexpr double kGiveUpSeconds = 15;

// Settings whose every address is the stalling server's, in the device's own data directory.
std::vector<std::string> ArgsFor(const StallingServer& server, const TempDir& dir) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/config/settings.json");
    json settings = json::parse(in);
    for (const char* key : {"serverUri", "matchSocketUri", "lobbySocketUri", "gatewayUri"})
        settings[key] = server.uri();
    settings["timeouts"]["httpStallSeconds"] = kStallSeconds;
    const std::string file = dir.dataDir() + "/stalled-settings.json";
    std::ofstream(file) << settings.dump();
    return {"--settings", file, "--data-dir", dir.dataDir() + "/device"};
}

// Runs until the outstanding request has ended, as until() tells, failing when before that the indicator
// is ever missing or a dialog is open.
void LoadingUntil(GameProcess& game, const std::function<bool()>& until) {
    std::string broken;
    const bool ended = game.RunUntil(
        [&] {
            if (until()) return true;
            if (!game.Shown("LaodingGo")) broken = "the indicator went away";
            if (!game.State()["dialog"].is_null()) broken = "a dialog opened";
            return !broken.empty();
        },
        kGiveUpSeconds);
    ASSERT_EQ(broken, "");
    ASSERT_TRUE(ended) << "not given up within " << kGiveUpSeconds << " s";
}

TEST(E2eMenuStalledServer, TheVersionCheckShowsTheIndicatorUntilItGivesUp) {
    StallingServer server;
    ASSERT_NE(server.port(), 0);
    TempDir dir;
    GameProcess game(ArgsFor(server, dir));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("LaodingGo"); }, 5));
    EXPECT_EQ(game.State()["scene"], "Preload");
    ASSERT_NO_FATAL_FAILURE(LoadingUntil(game, [&] { return game.Shown("ServerProblemPanel"); }));
    EXPECT_EQ(game.Text("ServerProblemLabel"), Localized("dialog_server_silent")
                                                   .replace(Localized("dialog_server_silent").find("{0}"), 3,
                                                            "127.0.0.1:" + std::to_string(server.port())));
    EXPECT_FALSE(game.Shown("LaodingGo"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuStalledServer, TheRegistrationShowsTheIndicatorUntilItGivesUpAndTheSignInAsksAgain) {
    StallingServer server(
        {{"/config", {200, R"({"key":"minClientVersion","value":26})"}}, {"/user/login", {404, ""}}});
    ASSERT_NE(server.port(), 0);
    TempDir dir;
    GameProcess game(ArgsFor(server, dir));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }, 10));
    EXPECT_FALSE(game.Shown("LaodingGo"));
    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", "Zuz"}})["ok"]);
    ASSERT_TRUE(game.Tap("RegisterButton")["ok"]);
    // No frame has run since the press: the request is outstanding.
    ASSERT_TRUE(game.Shown("LaodingGo"));
    ASSERT_NO_FATAL_FAILURE(LoadingUntil(game, [&] { return !game.Shown("LaodingGo"); }));
    EXPECT_TRUE(game.State()["dialog"].is_null()) << "a failed registration shows nothing";
    // Given up: the sign-in starts again a few seconds later and the unknown device is asked its name.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }, 40));
    EXPECT_FALSE(game.Shown("LaodingGo"));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
