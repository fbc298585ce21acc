/*
 * Drives the shop screen in the loaded menu scene against a transport that records requests and
 * waits for the test to answer them. The usual path is Open, which signs a user in with a chosen
 * purse and catalogue, then Tap on scene objects by name, Answer for the waiting request, and a
 * look at labels, sprites and the shared Models::User. Sign-in has to come before the shop opens,
 * because the packs and skins arrive with it. Two plain tests at the top cover the number
 * formatting and gold arithmetic, and a second fixture at the end swaps the market purchase for a
 * function of its own.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "AnalyticsCapture.h"
#include "MenuFixture.h"
#include "economy/GoldMath.h"
#include "economy/TimeManager.h"
#include "economy/UnixTimeStamp.h"
#include "engine/NumberFormat.h"
#include "menus/AssetObject.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopManager.h"

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// Grouped turns 0 into an empty string, while Whole writes "0"; for the other values in the table
// both give the same text. The empty form matters to the price labels, where a price of 0 leaves
// the number out.
TEST(ShopNumbers, GroupedInThreesWithNoDigitForZero) {
    // The values are 64-bit because the magnitude of Min32, 2,147,483,648, does not fit in 32
    // bits. The last row would catch a formatter that negates in the narrow type.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, ""},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12000, "12,000"},
        {-1234, "-1,234"},
        {Max32, "2,147,483,647"},
        {Min32, "-2,147,483,648"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(NumberFormat::Grouped(value), text) << value;
        EXPECT_EQ(NumberFormat::Whole(value), value == 0 ? "0" : text) << "a count writes its zero";
    }
}

// Gold is a signed 32-bit count and signed overflow is undefined in C++, so sums have to be
// clamped. Max32 - 5 + 100 would land 95 past the limit and must give Max32; the negative case
// mirrors it.
TEST(ShopNumbers, GoldArithmeticSaturatesAtTheLimits) {
    EXPECT_EQ(AddGold(Max32 - 5, 100), Max32);
    EXPECT_EQ(AddGold(Min32 + 5, -100), Min32);
    EXPECT_EQ(AddGold(1000, -1000), 0);
    EXPECT_EQ(AddGold(Max32, Max32), Max32);
}

// Loads the menu but leaves the sign-in to the test, so each one can choose its gold, owned skins
// and catalogue, or stay signed out as the offline test does.
class Shop : public MenuFixture {
  protected:
    // The base set-up runs first because LoadMain builds on it. The single frame lets the menu
    // start, after which the login request is waiting for an answer.
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        Frames(1);
    }

    // Each entry gives the name, the gold amount, the price, a flag, the countdown and the kind.
    // The -1 countdowns are already below zero, which is what makes the free pack claimable.
    // goldpack2 costs 0 to exercise the empty number, and pkg.extra comes seventh, after the six
    // packs for slots 0 to 5.
    static std::vector<Models::ShopCoin> Packs() {
        return {{"free_coin", 100, 0, false, -1, ShopType::FREE},
                {"pkg.fortuneWheel", 0, 3000, false, -1, ShopType::FORTUNE},
                {"pkg.goldpack1", 12000, 5000, false, 0, ShopType::DEFAULT},
                {"pkg.goldpack2", 2500, 0, false, 0, ShopType::DEFAULT},
                {"pkg.goldpack3", 6000, 20000, false, 0, ShopType::DEFAULT},
                {"pkg.goldpack4", 15000, 45000, false, 0, ShopType::DEFAULT},
                {"pkg.extra", 1, 1, false, 0, ShopType::DEFAULT}};
    }
    // The list is deliberately not in display order: the 50 gold piece comes last, so a grid that
    // merely copied the list would fail the ordering test. No-Such-Skin names a skin without a
    // picture.
    static std::vector<Models::Asset> Skins() {
        return {{1, AssetType::PIECE, 0, "Mohre-Idle"},    {2, AssetType::PIECE, 500, "Mohre-Gold"},
                {3, AssetType::PIECE, 1500, "Mohre-Fire"}, {11, AssetType::WALL, 0, "Wall-IDle"},
                {12, AssetType::WALL, 400, "Wall-Stone"},  {5, AssetType::PIECE, 50, "No-Such-Skin"}};
    }
    // Signs in and opens the shop; call it before using the shop pointer. An owned entry pairs a
    // record id with an asset id, so the default user has skins 1, 11 and 3 and wears 1 and 11.
    // Mohre-Fire is therefore owned but not worn, and the 500 gold Mohre-Gold is still to buy.
    void Open(std::int32_t gold, std::vector<Models::UserAsset> owned = {{1, 1}, {2, 11}, {3, 3}}) {
        auto user = SomeUser();
        user.gold = gold;
        user.userAssets = std::move(owned);
        user.pieceId = 1;
        user.wallId = 11;
        SignIn(user, Packs(), Skins());
        Tap("ShopButton");
        Frames(1);
        shop = ShopManager::Instance();
        ASSERT_NE(shop, nullptr);
    }
    // Clicks by calling OnClick on the components of the object directly, with no pointer position
    // involved. The object must be active in the hierarchy, so anything on a hidden page fails
    // here until its tab is opened. The function returns void because the ASSERT macros need that.
    void Tap(const std::string& path) {
        auto* o = SceneManager::Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        for (auto& c : o->components()) c->OnClick();
    }
    // Names come in child order, which is the order of the grid. Inactive children are included,
    // unlike in the shownRows helper of the scrolling test.
    std::vector<std::string> Rows(const std::string& parent) const {
        std::vector<std::string> names;
        for (auto* o : Find(parent)->children()) names.push_back(o->name);
        return names;
    }
    AssetObject& Skin(const std::string& name) const { return *Find(name)->GetComponent<AssetObject>(); }
    // Slots are counted from 0 in the order of the catalogue, so Pack(2) is pkg.goldpack1 when
    // Packs() is used. The object and its component must exist, since both are dereferenced.
    ShopCoinObject& Pack(int slot) const {
        return *Find("ShopCoin" + std::to_string(slot))->GetComponent<ShopCoinObject>();
    }
    // Counts all recorded requests, those of the sign-in too, so tests take the count before an
    // action and compare with it instead of expecting a fixed number.
    std::size_t SentCount() const { return transport->sent.size(); }
    DialogBox& Dialog() const { return *DialogBox::Instance(); }

    // Null until Open has run. Tests that sign in by themselves, or not at all, leave it null and
    // have to use ShopManager::Instance().
    ShopManager* shop = nullptr;
};

TEST_F(Shop, PacksFillTheirSlotsByKindAndExtraEntriesAreIgnored) {
    Open(1000);
    EXPECT_TRUE(Shown("CoinPage"));
    struct Case {
        int slot;
        std::string amount, price;
    };
    // The kind decides the wording. The wheel shows fixed words although it has a price of 3000,
    // and the free pack shows its amount but a word for its price. goldpack2 costs 0, which
    // Grouped writes as nothing, so its price is the format filled with an empty string.
    const Case cases[] = {
        {0, Localization::Format("ui_main_shop_coin_amount", "100"), Localization::Get("ui_main_shop_free")},
        {1, Localization::Get("ui_fortune_wheel"), Localization::Get("ui_main_fortune_spin")},
        {2, Localization::Format("ui_main_shop_coin_amount", "12,000"),
         Localization::Format("ui_main_shop_coin_price", "5,000")},
        {3, Localization::Format("ui_main_shop_coin_amount", "2,500"),
         Localization::Format("ui_main_shop_coin_price", "")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Part<Label>(Pack(c.slot), "AmountLabel").text, c.amount) << c.slot;
        EXPECT_EQ(Part<Label>(Pack(c.slot), "PriceLabel").text, c.price) << c.slot;
        EXPECT_TRUE(Part(Pack(c.slot), "InfoGo").activeSelf());
        EXPECT_FALSE(Part(Pack(c.slot), "ClaimGo").activeSelf());
    }
    // goldpack4 is sixth in the list and so sits in slot 5, the last one that the first six packs
    // need.
    EXPECT_EQ(Pack(5).ShopCoin()->name, "pkg.goldpack4");
    EXPECT_EQ(Part<Sprite>(Pack(1), "PicSprite").spriteName, "Wheel");
    EXPECT_EQ(Part<Sprite>(Pack(2), "PicSprite").spriteName, "Coin");
}

// Ownership outranks price. Mohre-Idle at 0 and Mohre-Fire at 1500 are owned and come first; then
// the unowned ones follow at 50 and 500. Sorting by price alone would put Mohre-Fire last.
TEST_F(Shop, SkinsListOwnedFirstThenUnownedEachByPriceWithTheSelectedMarked) {
    Open(1000);
    EXPECT_EQ(Rows("PieceParent"),
              (std::vector<std::string>{"Mohre-Idle", "Mohre-Fire", "No-Such-Skin", "Mohre-Gold"}));
    EXPECT_EQ(Rows("WallParent"), (std::vector<std::string>{"Wall-IDle", "Wall-Stone"}));
    EXPECT_TRUE(Part(Skin("Mohre-Idle"), "SelectedGo").activeSelf());
    EXPECT_FALSE(Part(Skin("Mohre-Fire"), "SelectedGo").activeSelf());
    EXPECT_TRUE(Part(Skin("Mohre-Gold"), "UnboughtGo").activeSelf());
    // A skin the player has says whether it is worn; only one still to buy shows its price.
    EXPECT_EQ(Part<Label>(Skin("Mohre-Idle"), "Price").text, Localization::Get("ui_selected"));
    EXPECT_EQ(Part<Label>(Skin("Mohre-Fire"), "Price").text, Localization::Get("ui_owned"));
    EXPECT_EQ(Part<Label>(Skin("Mohre-Gold"), "Price").text,
              Localization::Format("ui_main_asset_price", "500"));
    // Sprite names are not the skin names: Mohre-Gold is drawn with Idle-Gold and Mohre-Idle with
    // Free_blue. A renamed skin therefore needs its picture checked as well.
    EXPECT_EQ(Part<Sprite>(Skin("Mohre-Idle"), "PicGo/BackSprite").spriteName, "Free_blue");
    EXPECT_EQ(Part<Sprite>(Skin("Mohre-Gold"), "PicGo/BackSprite").spriteName, "Idle-Gold");
    // The back layer belongs to the piece rows; on this wall row its object is switched off, not
    // just left without a sprite.
    EXPECT_FALSE(Part<Sprite>(Skin("Wall-Stone"), "PicGo/BackSprite").gameObject().activeSelf());
    EXPECT_EQ(Part<Sprite>(Skin("No-Such-Skin"), "PicGo/ForeSprite").spriteName, "Lock")
        << "a missing picture shows the placeholder";
}

TEST_F(Shop, PricesAndAmountsTakeTheirWordsFromTheLanguageShownAndFollowASwitch) {
    Localization::SetLanguage("Persian");
    Open(1000);
    // Each as shown on its page.
    auto texts = [this] {
        Tap("CoinTab");
        std::vector<std::string> shown{Part<Label>(Pack(0), "AmountLabel").text,
                                       Part<Label>(Pack(0), "PriceLabel").text,
                                       Part<Label>(Pack(2), "PriceLabel").text};
        Tap("PieceTab");
        shown.push_back(Part<Label>(Skin("Mohre-Idle"), "Price").text);
        shown.push_back(Part<Label>(Skin("Mohre-Fire"), "Price").text);
        Tap("WallTab");
        shown.push_back(Part<Label>(Skin("Wall-Stone"), "Price").text);
        return shown;
    };
    // A function and not a stored list, so that the words are looked up again in whatever language
    // is set at the time of the call.
    auto expected = [] {
        return std::vector<std::string>{Localization::Format("ui_main_shop_coin_amount", "100"),
                                        Localization::Get("ui_main_shop_free"),
                                        Localization::Format("ui_main_shop_coin_price", "5,000"),
                                        Localization::Get("ui_selected"),
                                        Localization::Get("ui_owned"),
                                        Localization::Format("ui_main_asset_price", "400")};
    };
    const auto persian = texts();
    EXPECT_EQ(persian, expected());
    // Goes away from Persian and back while the shop stays open, so labels filled once at opening
    // would still carry the old words and fail.
    for (const char* language : {"English", "Persian"}) {
        Localization::SetLanguage(language);
        EXPECT_EQ(texts(), expected()) << language;
    }
    Localization::SetLanguage("English");
    // Comparing with expected() alone would also pass if the language never changed. The fixed
    // English word and the difference from the first Persian texts show that it did.
    EXPECT_EQ(texts()[1], "Free");
    EXPECT_NE(texts(), persian);
}

TEST_F(Shop, OfflineModeLeavesTheShopUnfilled) {
    GameConstant::OfflineMode = true;
    Frames(1);
    // The catalogues are filled by hand, so an empty shop comes from the offline mode and not from
    // a lack of data. ShowCoin is then called directly, as there is no sign-in to open the shop
    // through.
    GameConstant::ShopCoin = Packs();
    GameConstant::Assets = Skins();
    ShopManager::Instance()->ShowCoin();
    Frames(1);
    EXPECT_TRUE(Rows("PieceParent").empty());
    EXPECT_EQ(Pack(0).ShopCoin(), nullptr);
    // The flag is static state that outlives the fixture object, so it is turned off again for
    // whatever runs next.
    GameConstant::OfflineMode = false;
}

TEST_F(Shop, ShortOfGoldASkinTapOffersTheGoldTab) {
    // One gold short of the 500 that Mohre-Gold costs; together with the next test, which has
    // exactly 500, this pins the boundary of the price check.
    Open(499);
    shop->ShowPiece();
    EXPECT_TRUE(Shown("PiecePage"));
    Tap("Mohre-Gold");
    ASSERT_TRUE(Dialog().IsYesNo());
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_low_coin"));
    // Runs the actions of the yes button, which must both close the dialog and switch to the coin
    // page. The purchase panel stays shut, since a skin the player can't afford is never put up
    // for confirmation here.
    for (auto& action : Dialog().yesButton->onClick) action();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Shown("CoinPage"));
    EXPECT_FALSE(Shown("ShopVerifyPanel"));
}

TEST_F(Shop, BuyingASkinWithExactlyItsPriceTakesTheGoldOnceTheServerAgrees) {
    Open(500);
    shop->ShowPiece();
    Tap("Mohre-Gold");
    ASSERT_TRUE(Shown("ShopVerifyPanel"));
    EXPECT_EQ(Text("VerifyPriceLabel"), Localization::Format("ui_main_asset_price", "500"));
    // The panel holds a single picture of the chosen skin; one left behind or added twice would
    // raise the count.
    EXPECT_EQ(Find("PicParent")->childCount(), 1u);
    const std::size_t before = SentCount();
    // The second tap falls while the first request is unanswered. Tap needs an active button, so
    // the panel has to stay open in between, and it is the shop that must drop the repeat.
    Tap("PurchaseButton");
    Tap("PurchaseButton");
    EXPECT_EQ(SentCount(), before + 1) << "two taps buy once";
    EXPECT_EQ(LastPath(), "/asset/purchase");
    EXPECT_EQ(nlohmann::json::parse(transport->Last().body)["assetId"], 2);
    EXPECT_EQ(Models::User::Instance().gold, 500) << "nothing changes before the answer";
    // The reply carries the new ownership record. Only now is the price taken, 500 - 500 = 0, and
    // the record added at the end of the user's assets.
    Answer(200, R"({"ID":9,"assetId":2})");
    EXPECT_EQ(Models::User::Instance().gold, 0);
    EXPECT_TRUE(Skin("Mohre-Gold").IsPurchased());
    EXPECT_EQ(Part<Label>(Skin("Mohre-Gold"), "Price").text, Localization::Get("ui_owned"))
        << "bought: no price any more";
    EXPECT_FALSE(Part(Skin("Mohre-Gold"), "UnboughtGo").activeSelf());
    EXPECT_FALSE(Shown("ShopVerifyPanel"));
    EXPECT_EQ(Models::User::Instance().userAssets.back().assetId, 2u);
    // A fresh sort would move it to second place, owned at 500 and ahead of Mohre-Fire at 1500.
    // Keeping the row still means the grid does not jump under the player's finger.
    EXPECT_EQ(Rows("PieceParent").back(), "Mohre-Gold") << "it keeps its place until the next load";
}

TEST_F(Shop, RefusedSkinPurchaseKeepsThePanelAndTheGold) {
    Open(500);
    shop->ShowPiece();
    Tap("Mohre-Gold");
    Tap("PurchaseButton");
    Answer(403, "not enough gold");
    EXPECT_EQ(Models::User::Instance().gold, 500);
    EXPECT_FALSE(Skin("Mohre-Gold").IsPurchased());
    EXPECT_TRUE(Shown("ShopVerifyPanel"));
    // Counted after the refusal, so the next tap shows that the block on repeated purchases is
    // lifted by a failure as well as by a success.
    const std::size_t before = SentCount();
    Tap("PurchaseButton");
    EXPECT_EQ(SentCount(), before + 1) << "a failed purchase may be tried again";
}

TEST_F(Shop, SelectingAnOwnedSkinMovesTheMarkAndTheSelectedOneSendsNothing) {
    Open(1000);
    shop->ShowWall();
    Tap("Wall-IDle");
    const std::size_t before = SentCount();
    EXPECT_EQ(SentCount(), before);
    shop->ShowPiece();
    Tap("Mohre-Idle");
    EXPECT_EQ(SentCount(), before) << "the selected skin sends nothing";
    Tap("Mohre-Fire");
    EXPECT_EQ(LastPath(), "/asset/select");
    // The reply is an empty object, so the new pieceId of 3 has to come from the request the menu
    // made, not from the server's answer.
    Answer(200, "{}");
    EXPECT_EQ(Models::User::Instance().pieceId, 3u);
    EXPECT_TRUE(Part(Skin("Mohre-Fire"), "SelectedGo").activeSelf());
    EXPECT_FALSE(Part(Skin("Mohre-Idle"), "SelectedGo").activeSelf());
    EXPECT_EQ(Part<Label>(Skin("Mohre-Fire"), "Price").text, Localization::Get("ui_selected"));
    EXPECT_EQ(Part<Label>(Skin("Mohre-Idle"), "Price").text, Localization::Get("ui_owned"))
        << "no longer worn";
    // Pieces and walls are chosen separately: selecting a piece changes pieceId and leaves the
    // worn wall alone.
    EXPECT_EQ(Models::User::Instance().wallId, 11u);
}

// 300 pawn skins "p<i>" (ids 1000 + i) and 300 wall skins "w<i>" (ids 2000 + i) at 10 * (i + 1) gold; the
// player owns every third and wears the first of each kind, so the owned ones fill the top of each grid.
TEST_F(Shop, ScrolledSkinRowsShowAndActOnTheirOwnSkins) {
    std::vector<Models::Asset> skins;
    std::vector<Models::UserAsset> owned;
    for (std::uint32_t i = 0; i < 300; ++i)
        for (const auto& [type, base, prefix] :
             {std::tuple{AssetType::PIECE, 1000u, "p"}, std::tuple{AssetType::WALL, 2000u, "w"}}) {
            skins.push_back(
                {base + i, type, static_cast<std::int32_t>(10 * (i + 1)), prefix + std::to_string(i)});
            // Record ids run on from 1 as the list grows, so they stay unique across both kinds.
            // Of each 300 skins, 100 are owned.
            if (i % 3 == 0) owned.push_back({static_cast<std::uint32_t>(owned.size() + 1), base + i});
        }
    auto user = SomeUser();
    // Enough to buy the whole catalogue, so no tap can run into the low gold dialog: each kind
    // adds up to 10 * (1 + ... + 300) = 451,500, and both to 903,000.
    user.gold = 1000000;
    user.userAssets = owned;
    user.pieceId = 1000;
    user.wallId = 2000;
    SignIn(user, Packs(), skins);
    Tap("ShopButton");
    Frames(1);

    // What each skin should show, kept by the test as the server agrees.
    std::map<std::string, Models::Asset> byName;
    for (const auto& skin : skins) byName[skin.name] = skin;
    // The test keeps its own record of ownership, worn skins and gold, and compares the menu with
    // it. Reading these from Models::User instead would let a wrong update confirm itself.
    std::set<std::uint32_t> ownedIds;
    for (const auto& a : owned) ownedIds.insert(a.assetId);
    std::map<AssetType, std::uint32_t> worn{{AssetType::PIECE, 1000}, {AssetType::WALL, 2000}};
    std::int32_t gold = user.gold;
    auto shownRows = [this](const std::string& grid) {
        std::vector<std::string> names;
        for (auto* o : Find(grid)->children())
            if (o->activeSelf()) names.push_back(o->name);
        return names;
    };
    // Checks the rows now shown against the test's own record. The name is looked up with count
    // first, because the operator[] of a map would quietly add a blank skin for an unknown one.
    // Worn is tested before owned, since a worn skin is also owned.
    auto expectShown = [&](const std::string& grid) {
        const auto rows = shownRows(grid);
        ASSERT_FALSE(rows.empty());
        for (const std::string& name : rows) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(byName.count(name));
            const Models::Asset& skin = byName[name];
            const bool own = ownedIds.count(skin.ID), wears = worn[skin.assetType] == skin.ID;
            const auto& view = *Find(grid + "/" + name)->GetComponent<AssetObject>();
            EXPECT_EQ(Part<Label>(view, "Price").text,
                      wears ? Localization::Get("ui_selected")
                      : own ? Localization::Get("ui_owned")
                            : Localization::Format("ui_main_asset_price", NumberFormat::Grouped(skin.price)));
            EXPECT_EQ(Part(view, "UnboughtGo").activeSelf(), !own);
            EXPECT_EQ(Part(view, "SelectedGo").activeSelf(), wears);
        }
    };
    auto sentAssetId = [this] { return nlohmann::json::parse(transport->Last().body)["assetId"]; };
    // Taps a skin's row: buys it, or wears it; the answer is held until answer is called.
    auto tap = [&](const std::string& grid, const std::string& name) {
        const Models::Asset& skin = byName[name];
        const std::size_t before = SentCount();
        Tap(grid + "/" + name);
        // Three outcomes: an unowned skin goes through the confirmation panel, an owned one is
        // selected at once, and the worn one sends nothing and returns before the asset id is
        // compared.
        if (!ownedIds.count(skin.ID)) {
            ASSERT_TRUE(Shown("ShopVerifyPanel"));
            EXPECT_EQ(Text("VerifyPriceLabel"),
                      Localization::Format("ui_main_asset_price", NumberFormat::Grouped(skin.price)));
            Tap("PurchaseButton");
            ASSERT_EQ(LastPath(), "/asset/purchase");
        } else if (worn[skin.assetType] != skin.ID) {
            ASSERT_EQ(LastPath(), "/asset/select");
        } else {
            EXPECT_EQ(SentCount(), before) << "the worn skin sends nothing";
            return;
        }
        // The id in the request must be that of the skin named on the row, which fails if a row
        // that now shows another skin still acts for its earlier one.
        EXPECT_EQ(sentAssetId(), skin.ID);
    };
    // Tells a purchase from a selection by the path of the last request, so it must run before
    // anything else is sent. The record ids start from 9000 to keep clear of those already owned:
    // p1, with id 1001, gets 10001. Buying a skin does not put it on.
    auto answer = [&](const Models::Asset& skin) {
        if (LastPath() == "/asset/purchase") {
            Answer(200, nlohmann::json{{"ID", 9000 + skin.ID}, {"assetId", skin.ID}}.dump());
            ownedIds.insert(skin.ID);
            gold -= skin.price;
        } else {
            Answer(200, "{}");
            worn[skin.assetType] = skin.ID;
        }
        Frames(1);
    };

    struct Grid {
        const char *tab, *view, *grid;
    };
    for (const Grid g : {Grid{"PieceTab", "PieceScrollView", "PieceParent"},
                         Grid{"WallTab", "WallScrollView", "WallParent"}}) {
        SCOPED_TRACE(g.grid);
        Tap(g.tab);
        Frames(1);
        auto& view = *Find(g.view)->GetComponent<ScrollView>();
        struct Case {
            const char* what;
            float scroll;
        };
        // The last scroll goes far beyond any row, so the view has to stop at its own end and
        // still show a full set of valid skins.
        for (const Case c : {Case{"at the top", 0}, Case{"in the middle", 14000}, Case{"at the end", 1e7f}}) {
            SCOPED_TRACE(c.what);
            view.Scroll({0, c.scroll});
            Frames(1);
            expectShown(g.grid);
            const auto rows = shownRows(g.grid);
            // The names are copies taken before the taps, so they still mean the same skins if an
            // answer changes the rows.
            for (const std::string& name : {rows.front(), rows[rows.size() / 2], rows.back()}) {
                SCOPED_TRACE(name);
                const std::size_t before = SentCount();
                tap(g.grid, name);
                // The worn skin sends nothing and so has nothing to answer. The front row at the
                // top is such a case: p0 is the cheapest owned piece and is worn from the start.
                if (SentCount() > before) answer(byName[name]);
            }
            expectShown(g.grid);
        }
        // A purchase and a choice answered once the list shows other skins land on their own skins.
        struct InFlight {
            float from, to;  // where the tap is made and where the list is when the answer comes
        };
        // The first pass starts where the last case left the list, at its end, and is answered at
        // the top; the second goes the other way.
        for (const InFlight f : {InFlight{0, -1e7f}, InFlight{-1e7f, 1e7f}}) {
            view.Scroll({0, f.from});
            Frames(1);
            const auto rows = shownRows(g.grid);
            const std::string name = rows[rows.size() / 2];
            tap(g.grid, name);
            // The tapped row must not be the worn skin, or there would be no request left waiting
            // for the scroll to overtake.
            ASSERT_TRUE(Pending());
            view.Scroll({0, f.to});
            Frames(1);
            answer(byName[name]);
            expectShown(g.grid);
            // Scrolls back to where the tap was made, so the skin that was answered out of view is
            // checked too.
            view.Scroll({0, -f.to});
            Frames(1);
            expectShown(g.grid);
        }
    }
    // Adds up all purchases of both grids: the user's gold must have fallen by each price exactly
    // once.
    EXPECT_EQ(Models::User::Instance().gold, gold);
    EXPECT_EQ(Models::User::Instance().pieceId, worn[AssetType::PIECE]);
    EXPECT_EQ(Models::User::Instance().wallId, worn[AssetType::WALL]);
}

TEST_F(Shop, FreePackIsClaimedOnlyBelowZeroAndThenCountsDown) {
    Open(1000);
    auto& time = *TimeManager::Instance();
    // The boundary is strict: 0 still counts as waiting, and the claim goes out only once the
    // countdown is below it.
    time.ChangeShopRemainingTime("free_coin", 0);
    const std::size_t before = SentCount();
    Tap("ShopCoin0");
    EXPECT_EQ(SentCount(), before) << "a countdown of exactly 0 is not yet over";

    time.ChangeShopRemainingTime("free_coin", -1);
    Tap("ShopCoin0");
    ASSERT_EQ(LastPath(), "/shop/claimFreeCoin");
    const auto body = nlohmann::json::parse(transport->Last().body);
    // The request calls the pack freeCoin, while the catalogue, the countdowns and the reply use
    // free_coin.
    EXPECT_EQ(body["shopName"], "freeCoin");
    EXPECT_EQ(body["token"].get<std::string>().size(), 36u);
    // The reply gives only the new countdown of 90 seconds. The gold comes from the pack's own
    // amount, 1000 + 100 = 1100.
    Answer(200, R"({"key":"free_coin","value":90})");
    EXPECT_EQ(Models::User::Instance().gold, 1100);
    EXPECT_TRUE(Part(Pack(0), "ClaimGo").activeSelf());
    EXPECT_FALSE(Part(Pack(0), "InfoGo").activeSelf());
    // The label follows the countdown frame by frame, so one frame has to pass before it shows the
    // time.
    Frames(1);
    EXPECT_EQ(Part<Label>(Pack(0), "PriceLabel").text, UnixTimeStamp::SecondToStringDate(90));

    const std::size_t claimed = SentCount();
    Tap("ShopCoin0");
    EXPECT_EQ(SentCount(), claimed) << "no second claim while the countdown runs";

    // At exactly 0 the slot stops counting and shows the offer again, although a claim still needs
    // a value below 0, as the first tap above showed.
    time.ChangeShopRemainingTime("free_coin", 0);
    Frames(1);
    EXPECT_FALSE(Pack(0).Counting());
    EXPECT_TRUE(Part(Pack(0), "InfoGo").activeSelf());
    EXPECT_EQ(Part<Label>(Pack(0), "PriceLabel").text, Localization::Get("ui_main_shop_free"));
}

TEST_F(Shop, RefusedFreeClaimChangesNothing) {
    Open(1000);
    TimeManager::Instance()->ChangeShopRemainingTime("free_coin", -5);
    Tap("ShopCoin0");
    Answer(403, "countdown running");
    EXPECT_EQ(Models::User::Instance().gold, 1000);
    EXPECT_FALSE(Part(Pack(0), "ClaimGo").activeSelf());
    // Still below zero, so the refusal does not cost the player the claim.
    EXPECT_EQ(TimeManager::Instance()->ShopRemainingTime()["free_coin"], -5);
}

}  // namespace

namespace {

class ShopMarket : public Shop {
  protected:
    // A market that answers at once: the server's credit of `credited` gold, or a failure when it is 0.
    void MarketAnswers(std::int32_t credited) {
        // The function stays in the shop after this call returns, hence the copy of the credited
        // amount. It answers inside the call, before the tap that started the purchase has
        // returned.
        shop->marketPurchase = [credited](const std::string& sku, ShopManager::CreditedFn ok,
                                          ShopManager::FailFn fail) {
            if (credited == 0) return fail();
            ok({sku, credited, 5000 + credited, 0, "tok"});
        };
    }
};

TEST_F(ShopMarket, TheCoinsCountedAreTheServersCreditNotThePacksLabelAndAFailureIsReported) {
    AnalyticsCapture events{"shop-market"};
    Open(1000);
    // The pack promises 12,000 gold but the credit is 700, so the recorded amount shows which of
    // the two was counted.
    MarketAnswers(700);
    Tap("ShopCoin2");
    const auto lines = events.Lines();
    // Reads the type with a default, so a line without that field is passed over instead of
    // throwing.
    const auto resource = std::find_if(lines.begin(), lines.end(), [](const nlohmann::json& e) {
        return e.value("type", "") == "resource";
    });
    ASSERT_NE(resource, lines.end());
    EXPECT_EQ(resource->value("amount", 0), 700);
    const auto named = events.Events();
    EXPECT_NE(std::find(named.begin(), named.end(), "shop:pkg.goldpack1:buy:5000"), named.end());

    // A failed purchase leaves its own event, with the pack's price at the end like the successful
    // one, and sends nothing to the server.
    MarketAnswers(0);
    const std::size_t before = SentCount();
    Tap("ShopCoin2");
    EXPECT_EQ(SentCount(), before);
    const auto failed = events.Events();
    EXPECT_NE(std::find(failed.begin(), failed.end(), "shop:pkg.goldpack1:failed:5000"), failed.end());
}

TEST_F(ShopMarket, SecondTapWhileTheMarketSheetIsOpenBuysNothingMore) {
    Open(1000);
    int started = 0;
    // Calls neither callback, so the purchase stays open and the second tap meets it unfinished.
    shop->marketPurchase = [&started](const std::string&, ShopManager::CreditedFn, ShopManager::FailFn) {
        ++started;
    };
    // The market is static state, so it is put back after the taps. A failed ASSERT inside Tap
    // leaves only Tap, and the line that restores it is still reached.
    const Market saved = GameConstant::Market;
    GameConstant::Market = Market::CAFE_BAZAAR;
    Tap("ShopCoin2");
    Tap("ShopCoin2");
    GameConstant::Market = saved;
    EXPECT_EQ(started, 1);
}

}  // namespace
