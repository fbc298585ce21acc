#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "economy/PayIrBridge.h"
#include "economy/PendingPurchases.h"
#include "economy/PurchaseManager.h"
#include "economy/StoreBackend.h"
#include "economy/StoreSheet.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/WindowFocus.h"
#include "menus/ShopManager.h"

namespace {

// A market that answers at once, as told, and writes down what it was asked.
class ScriptedStore : public StoreBackend {
  public:
    ScriptedStore(std::vector<std::string>& log, std::string failAt)
        : _log(log), _failAt(std::move(failAt)) {}
    void Buy(const std::string& sku, Done done) override {
        _log.push_back("buy " + sku);
        if (_failAt == "purchase") return done(false, {sku, ""}, "cancelled");
        done(true, {sku, "tok"}, "");
    }
    void Consume(const std::string& token, Done done) override {
        _log.push_back("consume " + token);
        if (_failAt == "consume") return done(false, {}, "consume failed");
        done(true, {"consumed.sku", "consumed-" + token}, "");
    }

  private:
    std::vector<std::string>& _log;
    std::string _failAt;
};

struct MarketCase {
    Market market;
    std::string failAt;
    std::vector<std::string> expected;
};

TEST(PurchaseManagerEvents, EachMarketConsumesBeforeItReportsAndAFailureAnywhereIsAFailure) {
    const std::string sku = "pkg.goldpack1";
    const std::vector<MarketCase> cases = {
        {Market::CAFE_BAZAAR, "", {"buy pkg.goldpack1", "consume tok", "succeed consumed.sku consumed-tok"}},
        {Market::CAFE_BAZAAR, "purchase", {"buy pkg.goldpack1", "failed"}},
        {Market::CAFE_BAZAAR, "consume", {"buy pkg.goldpack1", "consume tok", "failed"}},
        {Market::IRAN_APPS, "", {"buy pkg.goldpack1", "consume tok", "succeed consumed.sku consumed-tok"}},
        {Market::IRAN_APPS, "purchase", {"buy pkg.goldpack1", "failed"}},
        {Market::IRAN_APPS, "consume", {"buy pkg.goldpack1", "consume tok", "failed"}},
        {Market::CHAR_KHOONEH, "", {"buy pkg.goldpack1", "consume tok", "succeed consumed.sku consumed-tok"}},
        {Market::CHAR_KHOONEH, "purchase", {"buy pkg.goldpack1", "failed"}},
        {Market::CHAR_KHOONEH, "consume", {"buy pkg.goldpack1", "consume tok", "failed"}},
    };
    const Market saved = GameConstant::Market;
    Settings::Current().packagePrefix = "pkg";
    Settings::Current().billingKey = "key";
    for (const auto& c : cases) {
        GameConstant::Market = c.market;
        std::vector<std::string> log;
        SceneObject go("PurchaseManager");
        auto& manager = go.AddComponent<PurchaseManager>();
        manager.backend = std::make_unique<ScriptedStore>(log, c.failAt);
        manager.Start();
        manager.Purchase(
            sku,
            [&log](const std::string& s, const std::string& t) { log.push_back("succeed " + s + " " + t); },
            [&log] { log.push_back("failed"); });
        EXPECT_EQ(log, c.expected) << static_cast<int>(c.market) << " " << c.failAt;
    }
    GameConstant::Market = saved;
}

TEST(PurchaseManagerEvents, WebPaymentSendsTheEntrysPriceAndCallsNeitherCallback) {
    const Market saved = GameConstant::Market;
    GameConstant::Market = Market::GOOGLE_PLAY;
    Localization::Load(std::string(PW_SOURCE_DIR) + "/assets/i18n");
    Localization::SetLanguage("English");
    GameConstant::ShopCoin = {{"pkg.goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT}};
    SceneObject go("PurchaseManager");
    auto& manager = go.AddComponent<PurchaseManager>();
    manager.Start();
    std::vector<std::string> log;
    manager.webPayment = [&log](const std::string& sku, std::int32_t price, const std::string& description) {
        log.push_back(sku + " " + std::to_string(price) + " " + description);
    };
    manager.Purchase(
        "pkg.goldpack1", [&log](const std::string&, const std::string&) { log.push_back("succeed"); },
        [&log] { log.push_back("failed"); });
    manager.Purchase(
        "pkg.unknown", [&log](const std::string&, const std::string&) { log.push_back("succeed"); },
        [&log] { log.push_back("failed"); });
    EXPECT_EQ(
        log, std::vector<std::string>{"pkg.goldpack1 5000 " + Localization::Format("purchase_pay_ir", 1000)});
    GameConstant::ShopCoin.clear();
    GameConstant::Market = saved;
}

// The whole way of a gold pack through a phone market on the desktop: store sheet, the market's issue
// and consume, then the game server.
class StoreSheetFlow : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        saved = GameConstant::Market;
        GameConstant::Market = Market::IRAN_APPS;
        LoadMain();
        Frames(1);
        auto user = SomeUser();
        SignIn(user, {{"pkg.goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT}});
        ShopManager::Instance()->ShowCoin();
        Frames(1);
    }
    void TearDown() override {
        GameConstant::Market = saved;
        MenuFixture::TearDown();
    }
    void Tap(const std::string& path) {
        auto* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        for (auto& c : o->components()) c->OnClick();
    }
    Market saved = Market::GOOGLE_PLAY;
};

TEST_F(StoreSheetFlow, BuyIssuesConsumesAndCreditsTheToken) {
    Tap("ShopCoin0");
    ASSERT_TRUE(Shown("StoreSheet"));
    EXPECT_EQ(Text("ProductLabel"), Localization::Format("ui_main_shop_coin_amount", "1,000"))
        << "the product's name, not its id";
    EXPECT_EQ(Text("SheetPriceLabel"), Localization::Format("ui_main_shop_coin_price", "5,000"));
    const std::size_t before = transport->sent.size();
    Tap("StoreBuyButton");
    EXPECT_FALSE(Shown("StoreSheet"));
    ASSERT_EQ(LastPath(), "/market/purchase");
    Answer(200, R"({"sku":"pkg.goldpack1","token":"m-1"})");
    ASSERT_EQ(LastPath(), "/market/consume");
    EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["token"], "m-1");
    Answer(200, R"({"sku":"pkg.goldpack1","token":"m-1"})");
    ASSERT_EQ(LastPath(), "/shop/purchaseCoin");
    EXPECT_EQ(PendingPurchases::All().size(), 1u);
    Answer(200, "{}");
    EXPECT_EQ(Models::User::Instance().gold, 2000);
    EXPECT_TRUE(PendingPurchases::All().empty());
    EXPECT_EQ(transport->sent.size(), before + 3);
}

TEST_F(StoreSheetFlow, CancelledOrClosedSheetAndAnUnreadableAnswerAreFailures) {
    const std::size_t before = transport->sent.size();
    Tap("ShopCoin0");
    Tap("StoreCancelButton");
    EXPECT_EQ(transport->sent.size(), before);
    Tap("ShopCoin0");
    Find("StoreSheet")->SetActive(false);
    EXPECT_FALSE(StoreSheet::Instance()->IsOpen()) << "closing the sheet ends the purchase";
    EXPECT_EQ(transport->sent.size(), before);

    Tap("ShopCoin0");
    Tap("StoreBuyButton");
    Answer(200, "not json");
    EXPECT_EQ(transport->sent.size(), before + 1) << "an unreadable market answer is a failure";
    EXPECT_EQ(Models::User::Instance().gold, 1000);
    Tap("ShopCoin0");
    EXPECT_TRUE(Shown("StoreSheet")) << "the shop is free for the next purchase";
}

}  // namespace

namespace {

TEST(PayIrPayment, MembersInOrderNullsWrittenAndAmountTenTimesThePrice) {
    EXPECT_EQ(PayIrBridge::PaymentJson("k", 5000, "http://r/?user_token=u", "Buy 1,000 gold"),
              R"({"api":"k","amount":50000,"redirect":"http://r/?user_token=u","mobile":null,)"
              R"("factorNumber":null,"description":"Buy 1,000 gold","validCardNumber":null})");
    const auto big = nlohmann::json::parse(PayIrBridge::PaymentJson("k", 300000000, "r", "d"));
    EXPECT_EQ(big["amount"], std::numeric_limits<std::int32_t>::max()) << "no wrapped amount is ever sent";
}

class WebPayment : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        Frames(1);
        SignIn(SomeUser(), {{"pkg.goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT}});
        auto& bridge = PayIrBridge::Instance();
        bridge.requests = &requests;
        bridge.gatewayUri = "http://game.test";
        bridge.apiKey = "key";
        bridge.redirectUri = "http://game.test/payment/result?user_token=";
        bridge.TakePageOpened();
        Application::openUrlHandler = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        Application::openUrlHandler = nullptr;
        PayIrBridge::Instance().requests = nullptr;
        MenuFixture::TearDown();
    }
    void Pay(std::int64_t gatewayStatus, const std::string& gatewayBody) {
        PayIrBridge::Instance().Purchase("pkg.goldpack1", 5000, "Buy");
        ASSERT_EQ(LastPath(), "/shop/payIr");
        Answer(200, "usertok");
        ASSERT_EQ(LastPath(), "/pg/send");
        const auto body = nlohmann::json::parse(transport->Last().body);
        EXPECT_EQ(body["amount"], 50000);
        EXPECT_EQ(body["redirect"], "http://game.test/payment/result?user_token=usertok");
        Answer(gatewayStatus, gatewayBody);
    }
    std::vector<std::string> opened;
};

TEST_F(WebPayment, ThePageOpensInTheBrowserAndTheFocusBackReloadsTheGold) {
    Pay(200, R"({"status":1,"token":"abc123"})");
    EXPECT_EQ(opened, std::vector<std::string>{"http://game.test/pg/abc123"});
    WindowFocus::Gained();
    ASSERT_EQ(LastPath(), "/user/login");
    auto richer = SomeUser();
    richer.gold = 2000;
    Answer(200, Models::Write(richer));
    EXPECT_EQ(Models::User::Instance().gold, 2000);
    const std::size_t after = transport->sent.size();
    WindowFocus::Gained();
    EXPECT_EQ(transport->sent.size(), after) << "only the first focus after a page reloads";
}

TEST_F(WebPayment, RefusedOrOddGatewayAnswersOpenNothing) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {403, R"({"status":0,"errorCode":-2,"errorMessage":"wrong api key"})"},
        {500, "down"},
        {200, "not json"},
        {200, R"({"status":1,"token":"../../elsewhere"})"},
    };
    for (const auto& [status, body] : cases) Pay(status, body);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(PayIrBridge::Instance().TakePageOpened());
}

}  // namespace
