// The shop and the paid purchases through the real game and the real dev server.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DevServer.h"
#include "GameProcess.h"
#include "MenuFlow.h"

namespace {

using namespace MenuFlow;

// Runs a script of node against the server's database file and returns what it printed.
std::string Sql(const DevServer& server, const std::string& script, const std::string& arg = "") {
    // The script travels to node inside shell double quotes, so its own strings must use single
    // quotes. With node -e the first extra argument is process.argv[1], here the database path,
    // and arg becomes process.argv[2]. The cd lets require find better-sqlite3 from the server's
    // directory.
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" +
                                "const D=require('better-sqlite3');const d=new D(process.argv[1]);" + script +
                                "\" '" + server.databasePath() + "' '" + arg + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // The line end that console.log adds is gone by now, so callers can compare the result
    // directly, for instance with "2".
    return out;
}

// Reads the balance from the database, so the tests check what the server has booked and not what
// the game displays. A name without a row makes the script throw before it prints; the empty
// output then becomes -1, which no real balance is mistaken for.
int Gold(const DevServer& server, const std::string& name) {
    const std::string g =
        Sql(server, "console.log(d.prepare('SELECT gold FROM users WHERE name=?').get(process.argv[2]).gold)",
            name);
    return g.empty() ? -1 : std::stoi(g);
}

// The purchases the game's journal holds.
nlohmann::json JournalEntries(const std::string& dataDir) {
    std::ifstream in(dataDir + "/purchase-journal.json");
    // Parsing runs without exceptions: a missing or broken file gives a discarded value, which is
    // no object, and the function returns null. Null differs from an empty array, so a test that
    // expects json::array() also demands that the journal exists and holds an entry list.
    const auto journal = nlohmann::json::parse(in, nullptr, false);
    return journal.is_object() ? journal.value("entries", nlohmann::json()) : nlohmann::json();
}

// The game's settings with another market.
std::string SettingsWithMarket(const DevServer& server, const std::string& dir, const std::string& market) {
    nlohmann::json settings = server.settings();
    settings["market"] = market;
    const std::string file = dir + "/settings-" + market + ".json";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed to a game.
    std::ofstream(file) << settings.dump();
    return file;
}

// Names of the direct children in the order the game lists them, which lets a test check the order
// of the shop's rows. A node without children gives an empty vector.
std::vector<std::string> Children(GameProcess& game, const std::string& path) {
    std::vector<std::string> rows;
    auto tree = game.Send({{"cmd", "list"}, {"path", path}, {"depth", 1}})["tree"];
    for (const auto& child : tree.value("children", nlohmann::json::array()))
        rows.push_back(child["name"].get<std::string>());
    return rows;
}

// The function returns void because the ASSERT macros need that. A failed one leaves this helper,
// while the calling test carries on from its next line.
void OpenShop(GameProcess& game) {
    ASSERT_TRUE(game.Tap("ShopButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("CoinPage"); }));
    // The panel's components start at the next frame.
    ASSERT_TRUE(game.Step(2)["ok"]);
}

// Buys a skin, selects it, then starts the game again on the same device directory to see what
// lasted. The bought skin already stands second, right behind Mohre-Idle, so the expected row
// order is the same in both runs.
TEST(E2eShop, SkinBoughtWithGoldMovesUpAfterTheNextLoadAndIsSelected) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    TempDir device;
    int start = 0;
    {
        GameProcess game(Args(server), device.dataDir());
        Register(game, "Zuz");
        // The starting balance is read and not assumed; later checks are relative to it, such as
        // start - 500 after the purchase.
        start = Gold(server, "Zuz");
        OpenShop(game);
        ASSERT_TRUE(game.Tap("PieceTab")["ok"]);
        EXPECT_EQ(Children(game, "PieceParent"),
                  (std::vector<std::string>{"Mohre-Idle", "Mohre-Gold", "Mohre-Fire", "Mohre-Ice"}));
        ASSERT_TRUE(game.Tap("Mohre-Gold")["ok"]);
        ASSERT_TRUE(game.Shown("ShopVerifyPanel"));
        ASSERT_TRUE(game.Tap("PurchaseButton")["ok"]);
        // The closing of the verify panel marks the end of the purchase, so the gold is read after
        // it.
        ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("ShopVerifyPanel"); }));
        EXPECT_EQ(Gold(server, "Zuz"), start - 500);
        EXPECT_FALSE(game.Shown("Mohre-Gold/UnboughtGo"));
        ASSERT_TRUE(game.Send({{"cmd", "run"}, {"seconds", 0.5}})["ok"]);
        ASSERT_TRUE(game.Tap("Mohre-Gold")["ok"]) << "owned: a tap selects it";
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("Mohre-Gold/SelectedGo"); }));
        EXPECT_FALSE(game.Shown("Mohre-Idle/SelectedGo"));
        EXPECT_EQ(game.Quit(), 0);
    }
    // The selection is kept with the user on the server. The value is read after the game has
    // quit, and it arrives as printed text, hence the comparison with a string.
    EXPECT_EQ(
        Sql(server,
            "console.log(d.prepare('SELECT piece_id FROM users WHERE name=?').get(process.argv[2]).piece_id)",
            "Zuz"),
        "2");
    // No registration this time: the device directory still holds the account, so the game signs
    // in by itself.
    GameProcess again(Args(server), device.dataDir());
    WaitForMenu(again);
    OpenShop(again);
    ASSERT_TRUE(again.Tap("PieceTab")["ok"]);
    EXPECT_EQ(Children(again, "PieceParent"),
              (std::vector<std::string>{"Mohre-Idle", "Mohre-Gold", "Mohre-Fire", "Mohre-Ice"}));
    ASSERT_TRUE(again.Tap("Mohre-Ice")["ok"]);
    // Without enough gold the tap opens a dialog in place of the verify panel, and its Yes button
    // leads to the page that sells gold.
    auto dialog = again.State()["dialog"];
    ASSERT_FALSE(dialog.is_null()) << "short of gold for the dearest skin";
    EXPECT_EQ(dialog["text"], Localized("dialog_low_coin"));
    ASSERT_TRUE(again.Tap("YesButton")["ok"]);
    EXPECT_TRUE(again.Shown("CoinPage"));
    EXPECT_EQ(again.Quit(), 0);
}

// One server serves all three rounds, so each market gets its own player name and its own settings
// file. The shared directory holds those settings; each game keeps its journal in its own data
// directory.
TEST(E2eShop, GoldPackThroughEachPhoneMarketsSheetIsCreditedOnce) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    TempDir dir;
    const char* markets[] = {"CAFE_BAZAAR", "IRAN_APPS", "CHAR_KHOONEH"};
    for (const char* market : markets) {
        SCOPED_TRACE(market);
        GameProcess game({"--settings", SettingsWithMarket(server, dir.dataDir(), market)});
        const std::string name = std::string("P") + market;
        Register(game, name);
        const int start = Gold(server, name);
        OpenShop(game);
        ASSERT_TRUE(game.Tap("ShopCoin2")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("StoreSheet"); }));
        ASSERT_TRUE(game.Tap("StoreBuyButton")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return Gold(server, name) == start + 1000; }));
        // Reaching start + 1000 once is not enough. The game runs on for half a second and the
        // balance is read again, so a second credit arriving in that time would show as start +
        // 2000.
        ASSERT_TRUE(game.Send({{"cmd", "run"}, {"seconds", 0.5}})["ok"]);
        EXPECT_EQ(Gold(server, name), start + 1000);
        // A purchase that was credited must also have left the journal; an entry still there would
        // fail this check.
        EXPECT_EQ(JournalEntries(game.dataDir()), nlohmann::json::array());
        EXPECT_EQ(game.Quit(), 0);
    }
}

// The failure point is a server option fixed at start, so each round builds its own server, and
// the same player name can be used in both.
TEST(E2eShop, MarketFailingAtPurchaseOrAtConsumeCreditsNothing) {
    for (const char* failAt : {"purchase", "consume"}) {
        SCOPED_TRACE(failAt);
        DevServer::Options options = Options(true);
        options.server["marketFail"] = failAt;
        DevServer server(options);
        ASSERT_EQ(server.error(), "");
        TempDir dir;
        GameProcess game({"--settings", SettingsWithMarket(server, dir.dataDir(), "IRAN_APPS")});
        Register(game, "Fay");
        const int start = Gold(server, "Fay");
        OpenShop(game);
        ASSERT_TRUE(game.Tap("ShopCoin2")["ok"]);
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("StoreSheet"); }));
        ASSERT_TRUE(game.Tap("StoreBuyButton")["ok"]);
        const std::string sku = server.settings()["packagePrefix"].get<std::string>() + ".goldpack1";
        // Waiting for the failed event comes first: an unchanged balance means something once the
        // purchase has ended, while before that it would hold for any purchase still under way.
        ASSERT_TRUE(game.RunUntil([&] { return HasEvent(game, "shop:" + sku + ":failed:5000"); }));
        EXPECT_EQ(Gold(server, "Fay"), start);
        EXPECT_FALSE(HasEvent(game, "shop:" + sku + ":buy:5000"));
        EXPECT_EQ(game.Quit(), 0);
    }
}

// The first run only creates the account and its data directory. The test then plants the
// leftovers while no game is running, so that the next start finds them at sign-in.
TEST(E2eShop, PaidTokensTheServerNeverConfirmedAreCreditedOnceAtTheNextSignIn) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    TempDir device;
    {
        GameProcess game(Args(server), device.dataDir());
        Register(game, "Kai");
        EXPECT_EQ(game.Quit(), 0);
    }
    const int start = Gold(server, "Kai");
    const std::string sku = server.settings()["packagePrefix"].get<std::string>() + ".goldpack1";
    // Two consumed purchases of this device, in the list an earlier version kept: "lost" was credited but
    // its answer never came back, "unsent" never reached the game server.
    Sql(server,
        "const id=d.prepare('SELECT id FROM users WHERE name=?').get('Kai').id;"
        "const t=d.prepare('INSERT INTO market_tokens (token, user_id, sku, consumed) VALUES (?, ?, ?, 1)');"
        "t.run('lost',id,process.argv[2]);t.run('unsent',id,process.argv[2]);"
        "d.prepare('INSERT INTO market_purchases (token, user_id, shop_name) VALUES (?, ?, "
        "?)').run('lost',id,process.argv[2]);"
        "d.prepare('UPDATE users SET gold=gold+1000 WHERE id=?').run(id);",
        sku);
    // Confirms that the script took effect: "lost" has been booked with its 1000 gold, "unsent"
    // has not.
    ASSERT_EQ(Gold(server, "Kai"), start + 1000);
    std::ofstream(device.dataDir() + "/pending-purchases.json")
        << nlohmann::json::array({{{"sku", sku}, {"token", "lost"}}, {{"sku", sku}, {"token", "unsent"}}})
               .dump();

    GameProcess game(Args(server), device.dataDir());
    WaitForMenu(game);
    // From start + 1000 the sign-in may add 1000 for "unsent" and nothing for "lost", which gives
    // start + 2000. Crediting both would give start + 3000, crediting neither start + 1000.
    EXPECT_EQ(Gold(server, "Kai"), start + 2000) << "each paid pack is credited exactly once";
    EXPECT_EQ(JournalEntries(device.dataDir()), nlohmann::json::array());
    EXPECT_FALSE(std::filesystem::exists(device.dataDir() + "/pending-purchases.json"))
        << "the earlier list was taken over by the journal";
    EXPECT_EQ(game.Quit(), 0);
}

// What a browser does with the payment page: read it, then send its Pay form.
std::string Curl(const std::string& args) {
    // The arguments go through the shell as they are, so callers put quotes around the page
    // address. A request that fails without output returns an empty string.
    std::string out;
    if (FILE* p = popen(("curl -s " + args).c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// The game opens no sheet here; it hands an address to the link opener, and the test plays the
// browser with curl.
TEST(E2eShop, WebPaymentPaidOnTheGatewayPageByAPostIsCreditedOnce) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    TempDir device;
    // The log is read below, and as with the other games whose LogText is used, the third argument
    // is true.
    GameProcess game(Args(server), device.dataDir(), true);
    Register(game, "Pia");
    const int start = Gold(server, "Pia");
    OpenShop(game);
    ASSERT_TRUE(game.Tap("ShopCoin2")["ok"]);
    const std::string marker = "no link handler for ";
    ASSERT_TRUE(game.RunUntil([&] { return game.LogText().find(marker) != std::string::npos; }));
    const std::string log = game.LogText();
    const auto from = log.find(marker) + marker.size();
    // The address runs from the end of the marker to the end of that log line.
    const std::string page = log.substr(from, log.find('\n', from) - from);
    // Searching backwards from position 0 can match only at the start, so this asserts that the
    // address begins with the gateway's page prefix.
    ASSERT_EQ(page.rfind(server.settings()["gatewayUri"].get<std::string>() + "/pg/", 0), 0u) << page;
    EXPECT_FALSE(game.Shown("StoreSheet")) << "the web build has no market sheet";

    EXPECT_NE(Curl("'" + page + "'").find("/pay"), std::string::npos);
    EXPECT_EQ(Gold(server, "Pia"), start) << "reading the page pays nothing";
    // The form is sent twice, as by a double click; the balance must still rise by 1000 and not by
    // 2000.
    for (int i = 0; i < 2; ++i) Curl("-X POST -o /dev/null '" + page + "/pay'");
    EXPECT_EQ(Gold(server, "Pia"), start + 1000);
    EXPECT_EQ(game.Quit(), 0);
}

// The pawns of the board that show the skin: indices of Piece0/Piece1 whose picture is on and named so.
std::vector<int> PawnsWithSkin(GameProcess& game, const std::string& skin) {
    std::vector<int> found;
    for (int i = 0; i < 2; ++i) {
        auto pic = game.Find("Piece" + std::to_string(i) + "/Pic");
        // A pawn that is not on the board yet, or whose picture is off, is skipped and not treated
        // as an error, so callers can poll this while the match loads.
        if (!pic.value("ok", false) || !pic["object"].value("active", false)) continue;
        for (const auto& w : pic["object"]["widgets"])
            if (w.value("sprite", "") == skin) found.push_back(i);
    }
    return found;
}

// Ava owns and selects the skin before Bea even registers, so the choice is in place when the
// match is made.
TEST(E2eShop, SelectedSkinIsDrawnOnTheNextMatchsBoardOnBothDevices) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess ava(Args(server));
    GameProcess bea(Args(server));
    Register(ava, "Ava");
    OpenShop(ava);
    ASSERT_TRUE(ava.Tap("PieceTab")["ok"]);
    ASSERT_TRUE(ava.Tap("Mohre-Gold")["ok"]);
    ASSERT_TRUE(ava.Tap("PurchaseButton")["ok"]);
    ASSERT_TRUE(ava.RunUntil([&] { return !ava.Shown("ShopVerifyPanel"); }));
    // The result is left unchecked, so the test continues whether or not such a button is there to
    // tap.
    ava.Tap("OkButton");
    ASSERT_TRUE(ava.Tap("Mohre-Gold")["ok"]);
    ASSERT_TRUE(ava.RunUntil([&] { return ava.Shown("Mohre-Gold/SelectedGo"); }));
    ASSERT_TRUE(ava.Tap("ShopPanelCloseButton")["ok"]);

    Register(bea, "Bea");
    PickArena(ava, "match_2_1");
    PickArena(bea, "match_2_1");
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return InMatch(ava) && InMatch(bea); }));
    // Being in a match does not yet mean that the pawns are dressed, so each device is polled
    // until the skin appears.
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return !PawnsWithSkin(ava, "Mohre-Gold").empty(); }));
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return !PawnsWithSkin(bea, "Mohre-Gold").empty(); }));
    const auto onAvas = PawnsWithSkin(ava, "Mohre-Gold");
    EXPECT_EQ(onAvas.size(), 1u) << "only Ava's pawn wears it";
    // If Ava's own board shows the skin on pawn 0, Bea's must give the same list {0}; the index
    // names the same player on both devices.
    EXPECT_EQ(PawnsWithSkin(bea, "Mohre-Gold"), onAvas) << "both boards dress the same pawn";
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// A countdown of 2 seconds keeps the wait for the second claim short. InfoGo marks the pack as
// available, ClaimGo as counting down.
TEST(E2eShop, FreePackIsClaimedOnceAndAgainOnlyAfterItsCountdown) {
    DevServer::Options options = Options(true);
    options.server["freeCoinSeconds"] = 2;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Ida");
    const int start = Gold(server, "Ida");
    OpenShop(game);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ShopCoin0/InfoGo"); }));
    ASSERT_TRUE(game.Tap("ShopCoin0")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ShopCoin0/ClaimGo"); }));
    EXPECT_EQ(Gold(server, "Ida"), start + 100);
    const std::string countdown = game.Text("ShopCoin0/PriceLabel");
    EXPECT_NE(countdown.find(':'), std::string::npos) << countdown;
    ASSERT_TRUE(game.Tap("ShopCoin0")["ok"]);
    // Gives a wrongly accepted claim 0.3 seconds to reach the database before the balance is read.
    ASSERT_TRUE(game.Send({{"cmd", "run"}, {"seconds", 0.3}})["ok"]);
    EXPECT_EQ(Gold(server, "Ida"), start + 100) << "no second claim while the countdown runs";

    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ShopCoin0/InfoGo"); }));
    EXPECT_EQ(game.Text("ShopCoin0/PriceLabel"), Localized("ui_main_shop_free"));
    // Available at 0; a claim goes out once the countdown is below zero.
    ASSERT_TRUE(game.RunUntil([&] {
        // The tap is part of the polling: one that comes too early claims nothing and is repeated
        // after 0.2 seconds. Polling ends in the first round that reads start + 200.
        game.Tap("ShopCoin0");
        game.Send({{"cmd", "run"}, {"seconds", 0.2}});
        return Gold(server, "Ida") == start + 200;
    }));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
