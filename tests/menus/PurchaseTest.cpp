/*
 * Plays purchases from the buy call to the game server's credit, with a transport whose requests
 * the test answers by hand. One fixture puts a scripted market behind the purchase manager, so the
 * order of buying, consuming and crediting can be read from a single log. Another goes through the
 * store sheet and answers the market's own requests, and a third pays on a web page and returns by
 * window focus. Plain tests check the journal's file and the payment JSON without a scene. The
 * market constant and the payment bridge outlive a test, so the fixtures put them back or detach
 * them in TearDown.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "economy/PayIrBridge.h"
#include "economy/PurchaseJournal.h"
#include "economy/PurchaseManager.h"
#include "economy/StoreBackend.h"
#include "economy/StoreSheet.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/WindowFocus.h"
#include "menus/ShopManager.h"

namespace {

using Step = PurchaseJournal::Step;

// A market that answers at once, as told, and writes down what it was asked.
class ScriptedStore : public StoreBackend {
  public:
    // The log is held by reference and belongs to the fixture, so it has to outlive the store.
    // failAt names the step that fails, "purchase" or "consume"; other text lets both succeed.
    ScriptedStore(std::vector<std::string>& log, std::string failAt, std::vector<Receipt> unconsumed = {})
        : _log(log), _failAt(std::move(failAt)), _unconsumed(std::move(unconsumed)) {}
    // done runs inside the call, before Buy returns, so the manager has to cope with an answer
    // that arrives while it is still asking. A failed purchase hands back the sku without a token.
    void Buy(const std::string& sku, Done done) override {
        _log.push_back("buy " + sku);
        if (_failAt == "purchase") return done(false, {sku, "", ""}, "cancelled");
        // Tokens count the successful purchases of this store: the first is tok-1, the second
        // tok-2. The order id stays o-1, so the token is what tells two purchases apart.
        done(true, {sku, "tok-" + std::to_string(++_bought), "o-1"}, "");
    }
    // A successful consume answers with a sku that was never bought. The journal and the credit
    // must therefore keep the sku of the purchase, or the comparisons with pkg.goldpack1 below
    // fail.
    void Consume(const std::string& token, Done done) override {
        _log.push_back("consume " + token);
        if (_failAt == "consume") return done(false, {}, "consume failed");
        done(true, {"consumed.sku", token, ""}, "");
    }
    // Succeeds whatever failAt says, and reports the list given at construction even after its
    // tokens were consumed.
    void Inventory(InventoryDone done) override {
        _log.push_back("inventory");
        done(true, _unconsumed);
    }

  private:
    std::vector<std::string>& _log;
    std::string _failAt;
    std::vector<Receipt> _unconsumed;
    int _bought = 0;
};

// The scene "Main" of a phone market's build whose market is scripted; the test answers the game server.
class Purchases : public MenuFixture {
  protected:
    // The market is a global, so the value saved when the fixture was constructed goes back before
    // the next test can see it.
    void TearDown() override {
        GameConstant::Market = saved;
        MenuFixture::TearDown();
    }
    // The order matters. The market is chosen before the scene loads, and the manager is there to
    // be found after it. The scripted store must be in place before the first frame, because that
    // frame already asks for the inventory and finishes what the journal holds.
    void Start(Market market, std::string failAt = "", std::vector<StoreBackend::Receipt> unconsumed = {}) {
        GameConstant::Market = market;
        Settings::Current().packagePrefix = "pkg";
        Settings::Current().billingKey = "key";
        LoadMain();
        manager = PurchaseManager::Instance();
        ASSERT_NE(manager, nullptr);
        manager->backend = std::make_unique<ScriptedStore>(log, std::move(failAt), std::move(unconsumed));
        Frames(1);
    }
    // The gold pack offers 1000 gold at a price of 5000, while the wheel offers no gold, so its
    // credit shows in paidSpins instead.
    void SignInWithPacks() {
        SignIn(SomeUser(), {{"pkg.goldpack1", 1000, 5000, false, 0, ShopType::DEFAULT},
                            {"pkg.fortuneWheel", 0, 3000, false, 100, ShopType::FORTUNE}});
    }
    // The callbacks write into the same log as the store, so log.back() tells whether the purchase
    // has ended and how. The frame afterwards lets the credit request go out.
    void Buy(const std::string& sku) {
        manager->Purchase(
            sku,
            [this](const Models::CreditRecord& r) { log.push_back("credited " + std::to_string(r.amount)); },
            [this] { log.push_back("failed"); });
        Frames(1);
    }
    // amount is what the purchase gave, gold the balance after it: Credit(sku, token, 1000, 2000)
    // means 1000 bought and 2000 now owned. The token comes last in the record, though it is the
    // second argument here.
    static std::string Credit(const std::string& sku, const std::string& token, int amount, int gold,
                              int paidSpins = 0) {
        return Models::Write(Models::CreditRecord{sku, amount, gold, paidSpins, token});
    }
    // at() throws for an index past the last request, and a JSON object without a token gives
    // empty text, which then fails the comparison.
    std::string SentToken(std::size_t i) const {
        return nlohmann::json::parse(transport->sent.at(i).request.body).value("token", "");
    }
    // The information notice shows this text.
    static bool NoticeShows(const std::string& text) {
        // Each link is tested before it is followed, so a scene without a dialog box gives false
        // instead of a crash. The panel must be active too, since the label may still hold the
        // text of an earlier notice.
        auto* dialog = DialogBox::Instance();
        return dialog && dialog->_infoPanelGo && dialog->_infoPanelGo->activeSelf() && dialog->_infoLabel &&
               dialog->_infoLabel->text == text;
    }
    static bool Notice(const std::string& key) { return NoticeShows(Localization::Get(key)); }

    Market saved = GameConstant::Market;
    std::vector<std::string> log;
    PurchaseManager* manager = nullptr;
};

TEST_F(Purchases, EachMarketJournalsTheReceiptConsumesThenHasTheServerCreditIt) {
    for (Market market : {Market::CAFE_BAZAAR, Market::IRAN_APPS, Market::CHAR_KHOONEH}) {
        SCOPED_TRACE(static_cast<int>(market));
        // The vector belongs to the fixture and not to the store, so lines of the previous market
        // would otherwise stay in front.
        log.clear();
        Start(market);
        SignInWithPacks();
        Buy("pkg.goldpack1");
        // The exact list also proves that no callback has run yet: consuming alone does not credit
        // the player.
        EXPECT_EQ(log, (std::vector<std::string>{"inventory", "buy pkg.goldpack1", "consume tok-1"}));
        ASSERT_EQ(LastPath(), "/shop/purchaseCoin");
        EXPECT_EQ(SentToken(transport->sent.size() - 1), "tok-1");
        // The entry stays after the consume, because at this point the market has forgotten the
        // purchase and the journal is what still links the token to its sku.
        const std::vector<PurchaseJournal::Entry> journalled = {
            {static_cast<std::int32_t>(market), "pkg.goldpack1", "tok-1", "o-1", Step::Consumed}};
        EXPECT_EQ(PurchaseJournal::All(), journalled);
        Answer(200, Credit("pkg.goldpack1", "tok-1", 1000, 2000));
        EXPECT_EQ(log.back(), "credited 1000");
        EXPECT_TRUE(PurchaseJournal::All().empty());
        EXPECT_EQ(Models::User::Instance().gold, 2000);
        // The fixture is taken down and set up again by hand, so each market starts from a fresh
        // scene. The SetUp after the last round leaves TearDown something to take down.
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(Purchases, ACancelledSheetFailsAtOnceAndAConsumeThatKeepsFailingIsLeftForTheNextStart) {
    Start(Market::IRAN_APPS, "purchase");
    SignInWithPacks();
    // The count is taken after the sign-in, so a request sent for a purchase without a receipt
    // would show.
    const std::size_t sent = transport->sent.size();
    Buy("pkg.goldpack1");
    EXPECT_EQ(log.back(), "failed");
    EXPECT_TRUE(PurchaseJournal::All().empty());
    EXPECT_EQ(transport->sent.size(), sent);

    SceneManager::Shutdown();
    SetUp();
    log.clear();
    Start(Market::IRAN_APPS, "consume");
    SignInWithPacks();
    Buy("pkg.goldpack1");
    EXPECT_NE(log.back(), "failed") << "a consume that failed once is tried again";
    // Long enough for the remaining consume attempts to run out; the count below then has to equal
    // ConsumeTries exactly, neither fewer nor more.
    Seconds(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), "consume tok-1"), PurchaseManager::ConsumeTries);
    EXPECT_EQ(log.back(), "failed");
    ASSERT_EQ(PurchaseJournal::All().size(), 1u);
    // The market has taken the purchase but the consume did not succeed, so the step must stay
    // Purchased. A start that found Consumed here would skip the consume and go straight to the
    // credit.
    EXPECT_EQ(PurchaseJournal::All()[0].step, Step::Purchased);
}

// What one answer of the game server to a credit does: the journal entry, another try, and the notice.
TEST_F(Purchases, OnlyTheServersRecordOrAFinalRefusalEndsACreditAndPassingFailuresAreTriedAgain) {
    struct Case {
        std::int64_t status;
        std::string body;
        bool journalled;  // still in the journal after the answer
        bool retried;     // sent again within the run
        const char* notice;
        const char* result;  // the purchase's own callback, "" for none yet
    };
    const std::string good = Credit("pkg.goldpack1", "tok-1", 1000, 2000);
    // The rows fall into three groups. A matching record, 403 and 409 remove the entry. 401 and
    // 404 end the purchase as failed but keep the entry. The rest keep it and send again,
    // including a 200 whose body is empty or names another token: the status alone does not prove
    // that this purchase was credited.
    const Case cases[] = {
        {200, good, false, false, "", "credited 1000"},
        {200, "{}", true, true, "dialog_purchase_confirming", ""},
        {200, Credit("pkg.goldpack1", "another", 1000, 2000), true, true, "dialog_purchase_confirming", ""},
        {401, "unauthorized", true, false, "dialog_purchase_kept", "failed"},
        {403, "not a consumed purchase", false, false, "", "failed"},
        {404, "not a paid offer", true, false, "dialog_purchase_kept", "failed"},
        {409, "token used for another purchase", false, false, "", "failed"},
        {500, "internal error", true, true, "dialog_purchase_confirming", ""},
        {RequestManager::NoResponse, "", true, true, "dialog_purchase_confirming", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        log.clear();
        Start(Market::CAFE_BAZAAR);
        SignInWithPacks();
        Buy("pkg.goldpack1");
        ASSERT_EQ(LastPath(), "/shop/purchaseCoin");
        // Counted after the credit went out, so a later difference of 1 is precisely one repeat.
        const std::size_t sent = transport->sent.size();
        Answer(c.status, c.body);
        EXPECT_EQ(PurchaseJournal::All().size(), c.journalled ? 1u : 0u);
        // With no callback yet, the last line is still the store's own "consume tok-1", which is
        // how a pending purchase shows in the log.
        EXPECT_EQ(log.back(), c.result[0] ? c.result : "consume tok-1");
        if (c.notice[0]) {
            EXPECT_TRUE(Notice(c.notice));
        }
        // A tenth of a second past the first wait, so the repeat is due but a second one is not
        // expected.
        Seconds(PurchaseManager::FirstWaitSeconds + 0.1);
        EXPECT_EQ(transport->sent.size(), sent + (c.retried ? 1 : 0));
        if (c.retried) {
            // The repeat gets the good record, which must still reach the callbacks of the
            // original purchase: waiting does not lose them.
            Answer(200, good);
            EXPECT_EQ(log.back(), "credited 1000");
            EXPECT_TRUE(PurchaseJournal::All().empty());
            EXPECT_TRUE(NoticeShows(Localization::Format("dialog_purchase_confirmed", "1,000")));
        }
        // Rows such as 401 leave an entry behind. The next row expects 0 or 1 entries, which holds
        // only if its journal starts empty.
        SceneManager::Shutdown();
        SetUp();
    }
}

TEST_F(Purchases, TwoPurchasesUnderWayEachGetTheirOwnCreditWhicheverAnswersFirst) {
    Start(Market::CHAR_KHOONEH);
    SignInWithPacks();
    std::vector<std::string> results;
    // The wheel is bought first and so gets tok-1. Its credit is left unanswered while the pack is
    // bought, which puts two purchases under way at once.
    manager->Purchase(
        "pkg.fortuneWheel",
        [&](const Models::CreditRecord& r) { results.push_back("spin " + std::to_string(r.paidSpins)); },
        [&] { results.push_back("spin failed"); });
    Frames(1);
    const std::size_t spin = transport->sent.size() - 1;
    manager->Purchase(
        "pkg.goldpack1",
        [&](const Models::CreditRecord& r) { results.push_back("pack " + std::to_string(r.amount)); },
        [&] { results.push_back("pack failed"); });
    Frames(1);
    const std::size_t pack = transport->sent.size() - 1;
    // Equal indices would mean that the second purchase sent nothing while the first one waited.
    ASSERT_NE(spin, pack);
    EXPECT_EQ(SentToken(spin), "tok-1");
    EXPECT_EQ(SentToken(pack), "tok-2");
    // The later request is answered first. Pairing answers with purchases by order of sending
    // would hand the pack's credit to the wheel's callback; the results below must read pack, then
    // spin.
    transport->Reply(200, Credit("pkg.goldpack1", "tok-2", 1000, 2000, 0), pack);
    Frames(1);
    transport->Reply(200, Credit("pkg.fortuneWheel", "tok-1", 0, 2000, 1), spin);
    Frames(1);
    EXPECT_EQ(results, (std::vector<std::string>{"pack 1000", "spin 1"}));
    EXPECT_EQ(Models::User::Instance().gold, 2000) << "the gold shown is what the server credited";
    EXPECT_EQ(Models::User::Instance().paidSpins, 1);
    EXPECT_TRUE(PurchaseJournal::All().empty());
}

TEST_F(Purchases, EachStartFinishesTheJournalAndTheMarketsUnconsumedPurchasesBeforeTheLogin) {
    const auto market = static_cast<std::int32_t>(Market::IRAN_APPS);
    // Recorded before the scene loads, as if left by an earlier run: tok-a needs just the credit,
    // tok-b still needs its consume. tok-b is also in the market's list, so the two sources
    // overlap.
    PurchaseJournal::Record({market, "pkg.goldpack1", "tok-a", "o-a", Step::Consumed});
    PurchaseJournal::Record({market, "pkg.goldpack1", "tok-b", "o-b", Step::Purchased});
    // Charged before a kill, never journalled: only the market knows it.
    Start(Market::IRAN_APPS, "", {{"pkg.goldpack1", "tok-b", "o-b"}, {"pkg.goldpack1", "tok-c", "o-c"}});
    ASSERT_EQ(LastPath(), "/shop/purchaseCoin");
    // The latest request is for tok-a although two more purchases wait: the credits go out one
    // after another, each after the answer to the one before.
    EXPECT_EQ(SentToken(transport->sent.size() - 1), "tok-a");
    Answer(200, Credit("pkg.goldpack1", "tok-a", 1000, 2000));
    EXPECT_EQ(SentToken(transport->sent.size() - 1), "tok-b");
    // No response must not hold up the queue: tok-b stays in the journal and tok-c takes its turn.
    Answer(RequestManager::NoResponse, "");
    EXPECT_EQ(SentToken(transport->sent.size() - 1), "tok-c");
    Answer(200, Credit("pkg.goldpack1", "tok-c", 1000, 3000));
    // tok-a is missing because it was already consumed, and tok-b appears once although both the
    // journal and the market named it.
    EXPECT_EQ(log, (std::vector<std::string>{"inventory", "consume tok-b", "consume tok-c"}));
    EXPECT_EQ(LastPath(), "/user/login") << "the sign-in goes on while tok-b waits";
    ASSERT_EQ(PurchaseJournal::All().size(), 1u);
    EXPECT_EQ(PurchaseJournal::All()[0].token, "tok-b");
    // The step moved on from Purchased, so the repeat below sends the credit without a second
    // consume.
    EXPECT_EQ(PurchaseJournal::All()[0].step, Step::Consumed);
    SignInWithPacks();
    Seconds(PurchaseManager::FirstWaitSeconds + 0.1);
    EXPECT_EQ(SentToken(transport->sent.size() - 1), "tok-b") << "tried again in the same run";
    Answer(200, Credit("pkg.goldpack1", "tok-b", 1000, 4000));
    EXPECT_TRUE(PurchaseJournal::All().empty());
    EXPECT_EQ(Models::User::Instance().gold, 4000);
}

TEST(PurchaseJournalFile, SurvivesARestartTakesOverTheEarlierListAndKeepsADamagedFileAside) {
    // The process id keeps test processes that run side by side out of each other's directory.
    const std::string dir = ::testing::TempDir() + "journal-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/purchase-journal.json";
    // The earlier list has neither market, order id nor step. The temporary stream closes at the
    // end of the statement, so the text is on disk before SetFile looks for it.
    std::ofstream(dir + "/pending-purchases.json") << R"([{"sku":"pkg.goldpack2","token":"old"}])";
    PurchaseJournal::SetFile(file, 1);
    PurchaseJournal::Record({1, "pkg.goldpack1", "tok-1", "o-1", Step::Purchased});
    // The same token again updates its entry instead of adding one: tok-1 appears once in the
    // expected list, with the later step.
    PurchaseJournal::Record({1, "pkg.goldpack1", "tok-1", "o-1", Step::Consumed});
    PurchaseJournal::Record({1, "pkg.goldpack3", "tok-3", "o-3", Step::Purchased});
    PurchaseJournal::Remove("tok-3");
    EXPECT_FALSE(std::filesystem::exists(dir + "/pending-purchases.json"));
    // Setting the same path again stands in for a restart, so what follows must come from the file
    // and not from memory.
    PurchaseJournal::SetFile(file);
    // The entry taken over comes first, with market 1 as passed to SetFile, no order id, and the
    // step Consumed, so it goes straight to the credit. tok-3 is absent because its removal was
    // written too.
    const std::vector<PurchaseJournal::Entry> kept = {{1, "pkg.goldpack2", "old", "", Step::Consumed},
                                                      {1, "pkg.goldpack1", "tok-1", "o-1", Step::Consumed}};
    EXPECT_EQ(PurchaseJournal::All(), kept);

    std::ofstream(file) << "{not json";
    PurchaseJournal::SetFile(file);
    EXPECT_TRUE(PurchaseJournal::All().empty());
    // The unreadable text is kept under another name, so the records in it are not lost when the
    // journal starts over empty.
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
    // The journal is pointed elsewhere before its directory is deleted, since it outlives this
    // test.
    PurchaseJournal::SetFile("");
    std::filesystem::remove_all(dir);
}

TEST(PurchaseJournalFile, KeepsAdvertsBesideThePurchasesAndReadsAFileWithoutThem) {
    const std::string dir = ::testing::TempDir() + "journal-adverts-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/purchase-journal.json";
    // This file has no list of adverts and its entry no order id; both must read as empty instead
    // of making the whole file count as damaged.
    std::ofstream(file)
        << R"({"entries":[{"market":1,"sku":"pkg.goldpack1","token":"tok-1","step":"consumed"}]})";
    PurchaseJournal::SetFile(file);
    ASSERT_EQ(PurchaseJournal::All().size(), 1u);
    EXPECT_TRUE(PurchaseJournal::Adverts().empty());
    PurchaseJournal::RecordAdvert({"ad-1", ""});
    PurchaseJournal::RecordAdvert({"ad-2", ""});
    // A second record for ad-1 fills in its reward in place. After ad-2 is removed, one advert is
    // left to be reread.
    PurchaseJournal::RecordAdvert({"ad-1", "reward-1"});
    PurchaseJournal::RemoveAdvert("ad-2");
    PurchaseJournal::SetFile(file);
    EXPECT_EQ(PurchaseJournal::Adverts(), (std::vector<PurchaseJournal::Advert>{{"ad-1", "reward-1"}}));
    EXPECT_EQ(PurchaseJournal::All().size(), 1u) << "the purchase is still kept";
    PurchaseJournal::SetFile("");
    std::filesystem::remove_all(dir);
}

// The whole way of a gold pack through a phone market on the desktop: store sheet, the market's issue
// and consume, then the game server.
class StoreSheetFlow : public MenuFixture {
  protected:
    // The market must be set before the scene loads. The inventory is asked for on the first frame
    // and has to be answered before the sign-in, which waits for it. The coin shop is opened last,
    // once the sign-in has brought the packs it lists.
    void SetUp() override {
        MenuFixture::SetUp();
        saved = GameConstant::Market;
        GameConstant::Market = Market::IRAN_APPS;
        LoadMain();
        Frames(1);
        ASSERT_EQ(LastPath(), "/market/inventory");
        Answer(200, R"({"purchases":[]})");
        auto user = SomeUser();
        SignIn(user, {{"pkg.goldpack1", 12000, 5000, false, 0, ShopType::DEFAULT}});
        ShopManager::Instance()->ShowCoin();
        Frames(1);
    }
    void TearDown() override {
        GameConstant::Market = saved;
        MenuFixture::TearDown();
    }
    // Calls the components directly, without a pointer, so it would also press a hidden button;
    // the check for an active object prevents that. A failed assertion leaves Tap but not the test
    // that called it.
    void Tap(const std::string& path) {
        auto* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        for (auto& c : o->components()) c->OnClick();
    }
    Market saved = Market::GOOGLE_PLAY;
};

TEST_F(StoreSheetFlow, BuyJournalsTheReceiptBeforeTheConsumeAndShowsTheGoldTheServerCredited) {
    Tap("ShopCoin0");
    ASSERT_TRUE(Shown("StoreSheet"));
    EXPECT_EQ(Text("ProductLabel"), Localization::Format("ui_main_shop_coin_amount", "12,000"))
        << "the product's name, not its id";
    EXPECT_EQ(Text("SheetPriceLabel"), Localization::Format("ui_main_shop_coin_price", "5,000"));
    // Three requests are expected from here on: purchase, consume and credit. The count at the end
    // would show a repeated one.
    const std::size_t before = transport->sent.size();
    Tap("StoreBuyButton");
    EXPECT_FALSE(Shown("StoreSheet"));
    ASSERT_EQ(LastPath(), "/market/purchase");
    Answer(200, R"({"sku":"pkg.goldpack1","token":"m-1","orderId":"order-1"})");
    ASSERT_EQ(LastPath(), "/market/consume");
    EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["token"], "m-1");
    // Looked at between the two market answers. If the game stopped here, the entry would be what
    // lets the next start finish the purchase.
    ASSERT_EQ(PurchaseJournal::All().size(), 1u) << "journalled before the consume";
    EXPECT_EQ(PurchaseJournal::All()[0].step, Step::Purchased);
    EXPECT_EQ(PurchaseJournal::All()[0].orderId, "order-1");
    Answer(200, R"({"sku":"pkg.goldpack1","token":"m-1"})");
    ASSERT_EQ(LastPath(), "/shop/purchaseCoin");
    EXPECT_EQ(PurchaseJournal::All()[0].step, Step::Consumed);
    // The server credited less than the pack's label says: the header shows the server's balance.
    Answer(200, R"({"shopName":"pkg.goldpack1","amount":1000,"gold":2000,"paidSpins":0,"token":"m-1"})");
    EXPECT_EQ(Models::User::Instance().gold, 2000);
    EXPECT_TRUE(PurchaseJournal::All().empty());
    EXPECT_EQ(transport->sent.size(), before + 3);
}

TEST_F(StoreSheetFlow, CancelledOrClosedSheetAndAnUnreadableAnswerAreFailures) {
    const std::size_t before = transport->sent.size();
    Tap("ShopCoin0");
    Tap("StoreCancelButton");
    EXPECT_EQ(transport->sent.size(), before);
    Tap("ShopCoin0");
    // Hides the sheet without pressing a button of it, as a panel closed from outside would.
    Find("StoreSheet")->SetActive(false);
    EXPECT_FALSE(StoreSheet::Instance()->IsOpen()) << "closing the sheet ends the purchase";
    EXPECT_EQ(transport->sent.size(), before);

    Tap("ShopCoin0");
    Tap("StoreBuyButton");
    Answer(200, "not json");
    // One request means that no consume followed: without a readable receipt there is no token to
    // consume or to journal.
    EXPECT_EQ(transport->sent.size(), before + 1) << "an unreadable market answer is a failure";
    EXPECT_EQ(Models::User::Instance().gold, 1000);
    EXPECT_TRUE(PurchaseJournal::All().empty());
    Tap("ShopCoin0");
    EXPECT_TRUE(Shown("StoreSheet")) << "the shop is free for the next purchase";
}

}  // namespace

namespace {

TEST(PayIrPayment, MembersInOrderNullsWrittenAndAmountTenTimesThePrice) {
    // Compared as text, because parsing would hide the order of the members and whether the nulls
    // are written. The amount is ten times the price: 5000 becomes 50000.
    EXPECT_EQ(PayIrBridge::PaymentJson("k", 5000, "http://r/?user_token=u", "Buy 1,000 gold"),
              R"({"api":"k","amount":50000,"redirect":"http://r/?user_token=u","mobile":null,)"
              R"("factorNumber":null,"description":"Buy 1,000 gold","validCardNumber":null})");
    // 300,000,000 times ten is 3,000,000,000, above the 32-bit limit of 2,147,483,647, so the
    // amount stops at that limit.
    const auto big = nlohmann::json::parse(PayIrBridge::PaymentJson("k", 300000000, "r", "d"));
    EXPECT_EQ(big["amount"], std::numeric_limits<std::int32_t>::max()) << "no wrapped amount is ever sent";
}

class WebPayment : public MenuFixture {
  protected:
    // The bridge is shared, so its addresses and request manager are replaced here. The handler
    // notes an address even when opens is false, which makes the attempt visible when no browser
    // opens.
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
        Application::openUrlHandler = [this](const std::string& url) {
            opened.push_back(url);
            return opens;
        };
    }
    // The handler captures this and the bridge points at the fixture's requests; both are cleared
    // before the fixture goes, or a later call would reach a destroyed object.
    void TearDown() override {
        Application::openUrlHandler = nullptr;
        PayIrBridge::Instance().requests = nullptr;
        MenuFixture::TearDown();
    }
    // Plays a payment up to the gateway's answer. The game server first gives a user token, which
    // is appended to the redirect address; the gateway is then asked with that address and the
    // amount of 5000 times ten. What happens after its answer is left to the caller.
    void Pay(std::int64_t gatewayStatus, const std::string& gatewayBody) {
        PayIrBridge::Instance().Purchase(
            "pkg.goldpack1", 5000, "Buy",
            [this](const Models::CreditRecord& r) { results.push_back("paid " + std::to_string(r.amount)); },
            [this] { results.push_back("not paid"); });
        ASSERT_EQ(LastPath(), "/shop/payIr");
        Answer(200, "usertok");
        ASSERT_EQ(LastPath(), "/pg/send");
        const auto body = nlohmann::json::parse(transport->Last().body);
        EXPECT_EQ(body["amount"], 50000);
        EXPECT_EQ(body["redirect"], "http://game.test/payment/result?user_token=usertok");
        Answer(gatewayStatus, gatewayBody);
    }
    std::string Notice() const {
        auto* dialog = DialogBox::Instance();
        return dialog->_infoPanelGo->activeSelf() ? dialog->_infoLabel->text : "";
    }
    std::vector<std::string> opened;
    std::vector<std::string> results;
    bool opens = true;
};

TEST_F(WebPayment, BackFromThePageTheGameAsksHowThePaymentEndedAndSaysSo) {
    struct Case {
        const char* state;
        std::string notice;
        const char* result;
    };
    const Case cases[] = {
        {"paid", Localization::Format("dialog_payment_received", "1,000"), "paid 1000"},
        {"open", Localization::Get("dialog_payment_not_completed"), "not paid"},
        {"failed", Localization::Get("dialog_payment_not_completed"), "not paid"},
    };
    // The rounds share one scene, so each also proves that the bridge is free again after the
    // last. results is cleared but opened is not, hence back().
    for (const auto& [state, notice, result] : cases) {
        SCOPED_TRACE(state);
        results.clear();
        Pay(200, R"({"status":1,"token":"abc123"})");
        EXPECT_EQ(opened.back(), "http://game.test/pg/abc123");
        EXPECT_TRUE(results.empty());
        WindowFocus::Gained();
        ASSERT_EQ(LastPath(), "/shop/payIrState");
        // The question carries the user token from the game server, not abc123, which the gateway
        // gave for its page.
        EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["token"], "usertok");
        // The answers for open and failed name the same amount and gold as the paid one, so the
        // state alone has to decide.
        Answer(200, nlohmann::json{{"state", state},
                                   {"shopName", "pkg.goldpack1"},
                                   {"amount", 1000},
                                   {"gold", 2000},
                                   {"paidSpins", 0}}
                        .dump());
        EXPECT_EQ(Notice(), notice);
        EXPECT_EQ(results, std::vector<std::string>{result});
        const std::size_t after = transport->sent.size();
        WindowFocus::Gained();
        EXPECT_EQ(transport->sent.size(), after) << "only the first focus after a page asks";
    }
}

TEST_F(WebPayment, WithoutABrowserTheAddressIsShownToOpenByHand) {
    opens = false;
    Pay(200, R"({"status":1,"token":"abc123"})");
    EXPECT_EQ(Notice(), Localization::Format("dialog_open_address", "http://game.test/pg/abc123"));
    EXPECT_TRUE(PayIrBridge::Instance().Awaiting()) << "the player may still pay on the page";
}

TEST_F(WebPayment, RefusedOrOddGatewayAnswersOpenNothing) {
    // The last row reports success, but its token holds path characters that would change the
    // page's address, so it has to end like a refusal.
    const std::pair<std::int64_t, std::string> cases[] = {
        {403, R"({"status":0,"errorCode":-2,"errorMessage":"wrong api key"})"},
        {500, "down"},
        {200, "not json"},
        {200, R"({"status":1,"token":"../../elsewhere"})"},
    };
    for (const auto& [status, body] : cases) Pay(status, body);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(PayIrBridge::Instance().Awaiting());
    // One failure for each of the four rows: a refused payment tells its caller exactly once.
    EXPECT_EQ(results, std::vector<std::string>(4, "not paid"));
}

}  // namespace
