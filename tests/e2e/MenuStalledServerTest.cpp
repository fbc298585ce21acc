// A server that accepts the connection and never answers: the start-up and the sign-in show the loading
// indicator for as long as their request is outstanding, and give up after the transfer's 20 seconds as
// when the server cannot be reached at all.
#include <fstream>

#include "MenuFlow.h"
#include "StallingServer.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

// Settings whose every address is the stalling server's, in the device's own data directory.
std::vector<std::string> ArgsFor(const StallingServer& server, const TempDir& dir) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/config/settings.json");
    json settings = json::parse(in);
    for (const char* key : {"serverUri", "matchSocketUri", "lobbySocketUri", "gatewayUri"})
        settings[key] = server.uri();
    const std::string file = dir.dataDir() + "/stalled-settings.json";
    std::ofstream(file) << settings.dump();
    return {"--settings", file, "--data-dir", dir.dataDir() + "/device"};
}

// Runs real time for `seconds`, failing when the indicator is not shown throughout.
void StaysLoading(GameProcess& game, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.5) {
        ASSERT_TRUE(game.Shown("LaodingGo")) << "after " << waited << " s";
        ASSERT_TRUE(game.State()["dialog"].is_null());
        game.Send({{"cmd", "run"}, {"seconds", 0.5}});
    }
}

TEST(E2eMenuStalledServer, TheVersionCheckShowsTheIndicatorUntilItGivesUp) {
    StallingServer server;
    ASSERT_NE(server.port(), 0);
    TempDir dir;
    GameProcess game(ArgsFor(server, dir));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("LaodingGo"); }, 5));
    EXPECT_EQ(game.State()["scene"], "Preload");
    // The transfer gives up after 20 seconds without a byte; until well into them nothing else shows.
    ASSERT_NO_FATAL_FAILURE(StaysLoading(game, 12));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }, 30));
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
    ASSERT_NO_FATAL_FAILURE(StaysLoading(game, 12));
    // Given up: the sign-in starts again a few seconds later and the unknown device is asked its name.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }, 40));
    EXPECT_FALSE(game.Shown("LaodingGo"));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
