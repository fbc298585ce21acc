/*
 * Runs the game as a separate process against a local server and checks where a start leads:
 * registration, the update notice, the menu, offline play or a panel naming the server problem. A
 * test drives the process by sending taps and typed text, lets frames pass with Step or RunUntil,
 * then reads back state, labels and preferences. What carries over between two processes is the
 * data directory, so tests about a returning player register in a first process, quit it and start
 * a second on the same directory.
 */
#include "MenuFlow.h"
#include "StallingServer.h"

using namespace MenuFlow;

TEST(E2eMenuSignIn, FreshDeviceRegistersAndReachesTheMenu) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server), "", true);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }));
    EXPECT_EQ(game.State()["scene"], "Main");

    // An empty name does nothing.
    ASSERT_TRUE(game.Tap("RegisterButton")["ok"]);
    // Half a second gives a registration sent by mistake time to replace the panel; checking right
    // after the tap could pass too early.
    game.Send({{"cmd", "run"}, {"seconds", 0.5}});
    EXPECT_TRUE(game.Shown("RegisterPanel"));

    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", "Zuz"}})["ok"]);
    ASSERT_TRUE(game.Tap("RegisterButton")["ok"]);
    WaitForMenu(game);
    EXPECT_FALSE(game.Shown("RegisterPanel"));
    EXPECT_FALSE(game.Shown("LaodingGo"));
    EXPECT_EQ(game.Text("NameLabel"), "Zuz");
    EXPECT_EQ(game.Text("GoldLabel"), "1,000");
    // The log line may come later than the menu, so it is waited for instead of being looked up
    // once.
    EXPECT_TRUE(
        game.RunUntil([&] { return game.LogText().find("Send to Server: addPlayer") != std::string::npos; }));

    auto prefs = Preferences(game);
    EXPECT_EQ(prefs.value("Language", ""), "Persian");
    EXPECT_FALSE(prefs.contains("lang"));
    ASSERT_TRUE(prefs.contains("user"));
    // The player is stored as a string that itself holds JSON, so it needs a second parse before
    // its name can be read.
    EXPECT_EQ(nlohmann::json::parse(prefs["user"].get<std::string>())["name"], "Zuz");
    EXPECT_TRUE(HasEvent(game, "ui:show:RegisterPanel"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuSignIn, NewerServerVersionStopsAtTheUpdateNotice) {
    auto options = Options();
    // Has to be set before the server is built from these options. The stalled-server test gets
    // past the version check with 26, so 27 is the first value that stops this client.
    options.server["minClientVersion"] = 27;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("UpdateGo"); }));
    // A further second shows that the notice stays and that the start does not go on to the Main
    // scene behind it.
    game.Send({{"cmd", "run"}, {"seconds", 1}});
    EXPECT_TRUE(game.Shown("UpdateGo"));
    EXPECT_EQ(game.State()["scene"], "Preload");
    EXPECT_EQ(game.Quit(), 0);
}

// The server goes away just as the menu starts signing in: the menu stays loading and asks again every
// few seconds, and signs in once the server is back.
TEST(E2eMenuSignIn, StoppedServerIsRetriedUntilItIsBack) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    GameProcess first(Args(server));
    Register(first, "Ava");
    // The first process ends before the next one opens the same data directory, where the
    // registered player is kept.
    first.Quit();

    GameProcess again(Args(server), first.dataDir(), true);
    // Single frames, so that the server is stopped on the first frame seen in Main, before the
    // sign-in can complete. The loop also ends after 600 frames without success, hence the
    // assertion after it.
    for (int i = 0; i < 600 && again.State()["scene"] != "Main"; ++i) again.Step(1);
    ASSERT_EQ(again.State()["scene"], "Main");
    server.Stop();
    // 900 frames in all, enough to cover several retries. The indicator has to be up in each
    // round, between requests as well as during them.
    for (int i = 0; i < 15; ++i) {
        again.Step(60);
        again.Send({{"cmd", "run"}, {"seconds", 0.05}});
        ASSERT_TRUE(again.Shown("LaodingGo")) << i;
        ASSERT_FALSE(again.Shown("RegisterPanel"));
        ASSERT_FALSE(ActiveSelf(again, "ShowWhenLoginGo"));
        // Losing the server once Main is reached opens no question, unlike a start without a
        // server, which asks about offline mode.
        ASSERT_TRUE(again.State()["dialog"].is_null());
    }
    ASSERT_TRUE(server.Restart()) << server.error();
    // The running game keeps the address it was started with, and its next request may be seconds
    // away, hence the longer limit of 30.
    ASSERT_TRUE(again.RunUntil([&] { return ActiveSelf(again, "ShowWhenLoginGo"); }, 30));
    EXPECT_EQ(again.Text("NameLabel"), "Ava");
    EXPECT_FALSE(again.Shown("LaodingGo"));
}

TEST(E2eMenuSignIn, SignedInDeviceWithoutServerChoosesOfflineMode) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess first(Args(server));
    Register(first, "Zuz");
    first.Quit();
    // Stopped only after the registration, so the second start has a stored player but no server
    // to ask.
    server.Stop();

    {
        GameProcess game(Args(server), first.dataDir());
        ASSERT_TRUE(game.RunUntil([&] { return !game.State()["dialog"].is_null(); }));
        auto dialog = game.State()["dialog"];
        EXPECT_EQ(dialog["text"], Localized("dialog_connection_error"));
        // No: ask the server again; the same question comes back.
        ASSERT_TRUE(game.Tap("NoButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return !game.State()["dialog"].is_null(); }));
        ASSERT_TRUE(game.Tap("YesButton")["ok"]);
        WaitForMenu(game);
        EXPECT_EQ(game.State()["scene"], "Main");
        EXPECT_EQ(game.Text("NameLabel"), "Zuz");
        // With the server stopped, name and gold can only come from what the first process stored.
        EXPECT_EQ(game.Text("GoldLabel"), "1,000");
        EXPECT_FALSE(game.Shown("LaodingGo"));

        for (const char* button : {"ShopButton", "SettingButton", "PlayButton", "FriendMatchButton"}) {
            ASSERT_TRUE(game.Tap(button)["ok"]) << button;
            EXPECT_TRUE(game.Shown("ErrorPanelGo")) << button;
            EXPECT_EQ(game.Text("ErrorLabel"), Localized("dialog_offline_mode_error"));
        }
        // Checked after all four taps: an error shown on top of an opened panel would still be a
        // failure.
        for (const char* panel : {"ShopPanel", "SettingPanel", "MatchPanel", "FriendMatchPanel"})
            EXPECT_FALSE(game.Shown(panel)) << panel;

        ASSERT_TRUE(game.Tap("OfflineMatchButton")["ok"]);
        ASSERT_TRUE(game.Tap("TwoPlayersButton")["ok"]);
        game.Step(2);
        EXPECT_EQ(game.State()["online"], false);
        EXPECT_TRUE(game.Shown("MatchGo"));
        EXPECT_TRUE(HasEvent(game, "match:offline"));
        EXPECT_EQ(game.Quit(), 0);
    }
}

// A first start that finds no game server says why and where, and offers what can be done: try again,
// play on another server (kept for the next start), or play the two-player match on this device; never
// the offline mode, which needs a stored player. The servers here are found by one address, as on a LAN.
TEST(E2eMenuSignIn, FirstStartWithoutServerNamesTheCauseAndOffersWhatCanBeDone) {
    auto options = Options();
    options.lan = true;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // Something does answer at this address, but with a 404 page instead of the configuration,
    // which must be told apart from a refused connection.
    StallingServer web({{"/config", {404, "<html>not found</html>"}}});
    ASSERT_NE(web.port(), 0);
    ClosedPort nobody;
    ASSERT_NE(nobody.port(), 0);
    struct Case {
        std::string uri;
        std::string key;
        std::string where;
    };
    const Case cases[] = {
        {nobody.uri(), "dialog_server_refused", nobody.uri().substr(7)},
        {web.uri(), "dialog_server_not_game", web.uri().substr(7)},
        {"https://" + where, "dialog_server_not_tls", where},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        GameProcess game({"--server", c.uri});
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }));
        std::string text = Localized(c.key);
        // Puts the address in place of the three characters "{0}". A text without that mark makes
        // replace throw std::out_of_range.
        text.replace(text.find("{0}"), 3, c.where);
        EXPECT_EQ(game.Text("ServerProblemLabel"), text);
        EXPECT_TRUE(game.State()["dialog"].is_null());
        ASSERT_TRUE(game.Tap("ServerRetryButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }));
        EXPECT_EQ(game.State()["scene"], "Preload");
        EXPECT_EQ(game.Quit(), 0);
    }

    // Another server's address: this start and the next play there.
    const std::string closed = nobody.uri();
    // Outlives both processes below; the blocks end the first one before the second opens the
    // directory.
    TempDir dir;
    {
        GameProcess game({"--server", closed}, dir.dataDir());
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }));
        ASSERT_TRUE(
            game.Send({{"cmd", "type"}, {"path", "ServerAddressInput"}, {"text", "http://" + where}})["ok"]);
        ASSERT_TRUE(game.Tap("ServerAddressButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }));
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        // Started without a server argument, so the address has to come from the directory. The
        // previous start stopped at the register panel, which leaves the registration to this one.
        GameProcess again({}, dir.dataDir());
        ASSERT_NO_FATAL_FAILURE(Register(again, "Zuz")) << "the next start goes to the server named";
        EXPECT_EQ(again.Quit(), 0);
    }

    // Two players on this device, without an account.
    GameProcess local({"--server", closed});
    ASSERT_TRUE(local.RunUntil([&] { return local.Shown("ServerProblemPanel"); }));
    ASSERT_TRUE(local.Tap("PlayHereButton")["ok"]);
    ASSERT_TRUE(local.RunUntil([&] { return local.Shown("MatchGo"); }));
    EXPECT_EQ(local.State()["online"], false);
    // An offline match opens with the pawn on (5, 9), so tapping that cell must offer tiles.
    ASSERT_TRUE(local.Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 9}})["ok"]);
    EXPECT_FALSE(local.State()["availableTiles"].empty()) << "the match on this device takes its first move";
    EXPECT_EQ(local.Quit(), 0);
}
