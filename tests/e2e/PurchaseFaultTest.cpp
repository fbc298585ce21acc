// Paid purchases survive a kill of the game, or of the server, at every step of each phone market's
// flow, and an advert's reward a kill of the game at every step of its claim: the real game and the real
// dev server, a relay that holds the request of the step, the kill, then a new start of the game; every
// payment and every reward is credited exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "DevServer.h"
#include "DevServerAdmin.h"
#include "GameProcess.h"
#include "HoldingProxy.h"
#include "MenuFlow.h"

namespace {

using namespace MenuFlow;

// A step of the flow: the request that is in flight there, and whether its answer came back already.
struct KillPoint {
    const char* name;
    const char* path;  // nullptr: the flow has ended
    bool afterAnswer;
};

constexpr KillPoint Points[] = {
    {"AfterCharge", "/market/purchase", true},    {"AfterJournalWrite", "/market/consume", false},
    {"DuringConsume", "/market/consume", true},   {"AfterConsume", "/shop/purchaseCoin", false},
    {"DuringCredit", "/shop/purchaseCoin", true}, {"AfterCredit", nullptr, false},
};

// The market's build, the product (a gold pack or a wheel spin), the step, and who is killed.
using FaultCase = std::tuple<std::string, bool, int, bool>;

nlohmann::json Journal(const std::string& dataDir) {
    std::ifstream in(dataDir + "/purchase-journal.json");
    const auto journal = nlohmann::json::parse(in, nullptr, false);
    return journal.is_object() ? journal.value("entries", nlohmann::json::array()) : nlohmann::json::array();
}

int Number(const nlohmann::json& rows, const char* column) {
    return rows.is_array() && !rows.empty() ? rows[0].value(column, -1) : -1;
}

class PurchaseFaults : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(server.error(), "");
        ASSERT_NE(proxy.port(), 0);
        const auto& [market, spin, point, serverKilled] = GetParam();
        nlohmann::json settings = server.settings();
        settings["market"] = market;
        settings["serverUri"] = proxy.uri();
        settingsFile = device.dataDir() + "/settings.json";
        std::ofstream(settingsFile) << settings.dump();
    }
    void StartGame() {
        game = std::make_unique<GameProcess>(std::vector<std::string>{"--settings", settingsFile},
                                             device.dataDir());
    }
    // Kills the server and starts it again on its ports. A freed port may serve for a moment as the local
    // end of another program's connection, so a start that finds one taken is tried again.
    bool RestartServer() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (server.Restart(SIGKILL)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }
    int UserId() {
        return Number(QueryDatabase(server, "SELECT id FROM users WHERE name = ?", {"Buyer"}), "id");
    }
    // Opens what sells the product and starts its purchase: the store sheet comes up.
    void StartPurchase(bool spin) {
        if (spin) {
            ASSERT_TRUE(game->Tap("FortuneButton")["ok"]);
            ASSERT_TRUE(game->Step(2)["ok"]);
            ASSERT_TRUE(game->Tap("SpinButton")["ok"]);
        } else {
            ASSERT_TRUE(game->Tap("ShopButton")["ok"]);
            ASSERT_TRUE(game->RunUntil([&] { return game->Shown("CoinPage"); }));
            ASSERT_TRUE(game->Step(2)["ok"]);
            ASSERT_TRUE(game->Tap("ShopCoin2")["ok"]);
        }
        ASSERT_TRUE(game->RunUntil([&] { return game->Shown("StoreSheet"); }));
    }

    DevServer server{Options(true)};
    HoldingProxy proxy{server.port()};
    TempDir device;
    std::string settingsFile;
    std::unique_ptr<GameProcess> game;
};

TEST_P(PurchaseFaults, EveryPaymentIsCreditedExactlyOnceAfterTheKillAndANewStart) {
    const auto& [market, spin, pointIndex, serverKilled] = GetParam();
    const KillPoint& point = Points[pointIndex];
    StartGame();
    Register(*game, "Buyer");
    const int user = UserId();
    if (spin) {
        // The free spin is taken: the wheel sells a spin.
        QueryDatabase(server, "UPDATE users SET wheel_at = ? WHERE id = ?",
                      {std::to_string(std::time(nullptr) + 3600), std::to_string(user)});
        ASSERT_EQ(game->Quit(), 0);
        StartGame();
        WaitForMenu(*game);
    }
    const int startGold =
        Number(QueryDatabase(server, "SELECT gold FROM users WHERE id = ?", {std::to_string(user)}), "gold");

    if (point.path) proxy.Hold(point.path, point.afterAnswer);
    StartPurchase(spin);
    ASSERT_TRUE(game->Tap("StoreBuyButton")["ok"]);
    if (point.path) {
        ASSERT_TRUE(game->RunUntil([&] { return proxy.Held(); }, 30)) << point.path;
    } else {
        ASSERT_TRUE(game->RunUntil([&] {
            return !QueryDatabase(server, "SELECT token FROM market_purchases WHERE user_id = ?",
                                  {std::to_string(user)})
                        .empty() &&
                   Journal(device.dataDir()).empty();
        }));
    }

    if (!serverKilled) {
        game.reset();
        proxy.Cut();
    } else {
        ASSERT_TRUE(RestartServer()) << server.error();
        // A request held before the server saw it reaches the new one; an answer held died with the old.
        if (point.afterAnswer)
            proxy.Cut();
        else
            proxy.Release();
        // The game goes on by itself: a passing failure is tried again in the same run.
        game->RunUntil([&] { return Journal(device.dataDir()).empty(); }, 20);
        ASSERT_EQ(game->Quit(), 0);
        game.reset();
    }

    StartGame();
    WaitForMenu(*game);
    ASSERT_TRUE(game->RunUntil([&] { return Journal(device.dataDir()).empty(); }, 30))
        << Journal(device.dataDir()).dump();
    const std::string id = std::to_string(user);
    const auto credits = QueryDatabase(server, "SELECT token FROM market_purchases WHERE user_id = ?", {id});
    const auto unconsumed =
        QueryDatabase(server, "SELECT token FROM market_tokens WHERE user_id = ? AND consumed = 0", {id});
    const auto issued = QueryDatabase(server, "SELECT token FROM market_tokens WHERE user_id = ?", {id});
    const auto after = QueryDatabase(server, "SELECT gold, wheel_credits FROM users WHERE id = ?", {id});
    std::cout << "purchase fault: market=" << market << " product=" << (spin ? "spin" : "pack")
              << " point=" << point.name << " killed=" << (serverKilled ? "server" : "game")
              << " credits=" << credits.size() << std::endl;
    EXPECT_EQ(issued.size(), 1u) << "one payment";
    EXPECT_EQ(credits.size(), 1u) << "credited exactly once";
    EXPECT_TRUE(unconsumed.empty()) << "the market's purchase was consumed";
    if (spin) {
        // The paid spin is credited once: still held (and offered), or spent by the spin that followed.
        const int held = Number(after, "wheel_credits");
        const auto spun = QueryDatabase(
            server, "SELECT token FROM claim_tokens WHERE user_id = ? AND kind = ?", {id, "fortuneWheel"});
        EXPECT_EQ(held + static_cast<int>(spun.size()), 1);
        if (held == 1) {
            ASSERT_TRUE(game->Tap("FortuneButton")["ok"]);
            ASSERT_TRUE(game->Step(2)["ok"]);
            EXPECT_EQ(game->Text("SpinButton/SpinLabel"), Localized("ui_main_fortune_paid_spin"));
        }
    } else {
        EXPECT_EQ(Number(after, "gold"), startGold + 1000);
    }
    EXPECT_EQ(game->Quit(), 0);
}

// The steps of an advert's reward once the advert played to its end.
constexpr KillPoint AdvertPoints[] = {
    {"AdvertEnded", "/ads/complete", false}, {"DuringReport", "/ads/complete", true},
    {"AfterReport", "/user/watchAd", false}, {"DuringClaim", "/user/watchAd", true},
    {"AfterClaim", nullptr, false},
};

nlohmann::json KeptAdverts(const std::string& dataDir) {
    std::ifstream in(dataDir + "/purchase-journal.json");
    const auto journal = nlohmann::json::parse(in, nullptr, false);
    return journal.is_object() ? journal.value("adverts", nlohmann::json::array()) : nlohmann::json::array();
}

class AdvertFaults : public ::testing::TestWithParam<int> {
  protected:
    static DevServer::Options ServerOptions() {
        auto options = Options(true);
        options.server["adPlaySeconds"] = 1;
        return options;
    }
    void SetUp() override {
        ASSERT_EQ(server.error(), "");
        ASSERT_NE(proxy.port(), 0);
        nlohmann::json settings = server.settings();
        settings["serverUri"] = proxy.uri();
        settingsFile = device.dataDir() + "/settings.json";
        std::ofstream(settingsFile) << settings.dump();
    }
    void StartGame() {
        game = std::make_unique<GameProcess>(std::vector<std::string>{"--settings", settingsFile},
                                             device.dataDir());
    }
    int Gold(int user) {
        return Number(QueryDatabase(server, "SELECT gold FROM users WHERE id = ?", {std::to_string(user)}),
                      "gold");
    }

    DevServer server{ServerOptions()};
    HoldingProxy proxy{server.port()};
    TempDir device;
    std::string settingsFile;
    std::unique_ptr<GameProcess> game;
};

TEST_P(AdvertFaults, TheRewardOfAnAdvertPlayedToItsEndIsCreditedExactlyOnceAfterTheKillAndANewStart) {
    const KillPoint& point = AdvertPoints[GetParam()];
    StartGame();
    Register(*game, "Watcher");
    const int user = Number(QueryDatabase(server, "SELECT id FROM users WHERE name = ?", {"Watcher"}), "id");
    const int startGold = Gold(user);
    const auto claims = [&] {
        return QueryDatabase(server, "SELECT token FROM claim_tokens WHERE user_id = ? AND kind = ?",
                             {std::to_string(user), "watchAd"});
    };

    if (point.path) proxy.Hold(point.path, point.afterAnswer);
    ASSERT_TRUE(game->Tap("FreeCoinButton")["ok"]);
    ASSERT_TRUE(game->Step(1)["ok"]);
    ASSERT_TRUE(game->Tap("WatchButton")["ok"]);
    if (point.path)
        ASSERT_TRUE(game->RunUntil([&] { return proxy.Held(); }, 30)) << point.path;
    else
        ASSERT_TRUE(
            game->RunUntil([&] { return !claims().empty() && KeptAdverts(device.dataDir()).empty(); }, 30));
    game.reset();
    proxy.Cut();

    StartGame();
    WaitForMenu(*game);
    ASSERT_TRUE(game->RunUntil([&] { return KeptAdverts(device.dataDir()).empty(); }, 30))
        << KeptAdverts(device.dataDir()).dump();
    EXPECT_EQ(claims().size(), 1u) << "claimed exactly once";
    EXPECT_EQ(Gold(user), startGold + 50);
    std::string shown;
    for (char c : game->Text("GoldLabel"))
        if (c != ',') shown += c;
    EXPECT_EQ(shown, std::to_string(startGold + 50)) << "the header shows the reward";
    EXPECT_EQ(game->Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, AdvertFaults, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(AdvertPoints[info.param].name) + "GameKilled";
                         });

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    const auto& [market, spin, point, serverKilled] = info.param;
    std::string name;
    for (char c : market)
        if (c != '_') name += c;
    return name + (spin ? "Spin" : "Pack") + Points[point].name +
           (serverKilled ? "ServerKilled" : "GameKilled");
}

INSTANTIATE_TEST_SUITE_P(Markets, PurchaseFaults,
                         ::testing::Combine(::testing::Values("CAFE_BAZAAR", "IRAN_APPS", "CHAR_KHOONEH"),
                                            ::testing::Values(false), ::testing::Range(0, 6),
                                            ::testing::Bool()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(PaidSpin, PurchaseFaults,
                         ::testing::Combine(::testing::Values("CAFE_BAZAAR"), ::testing::Values(true),
                                            ::testing::Range(0, 6), ::testing::Bool()),
                         CaseName);

}  // namespace
