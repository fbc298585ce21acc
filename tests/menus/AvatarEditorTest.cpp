/*
 * Drives the shop's avatar editor by tapping named scene objects and checks what it lists, lets a
 * player try on, charges and sends. Open puts a user and a catalogue into the process-wide user
 * and constant state, walks from the shop button to the editor's tab and keeps a pointer to the
 * editor. The tests then read the editor's model, the header's model, the dialog and the grids,
 * and play the server through Answer and the transport's list of sent requests. Nothing may use
 * the editor pointer before Open, and a test that needs a second menu shuts the scene down and
 * calls SetUp again first.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "MenuFixture.h"
#include "avatar/AvatarItem.h"
#include "avatar/AvatarManager.h"
#include "avatar/AvatarModel.h"
#include "avatar/HtmlColor.h"
#include "avatar/TextureManager.h"
#include "engine/NumberFormat.h"
#include "menus/ShopManager.h"

namespace {

using Models::UserAvatar;
using T = AvatarContentType;

// Dereferences the parse result unchecked, so it must be given a readable code; the catalogue's
// "brown" may not go through here.
Color Html(const char* code) {
    return *HtmlColor::Parse(code);
}

// The avatar editor in the shop's fourth tab of a signed-in menu, over a small catalogue with the
// awkward cases: an unreadable colour code, a category without colours and one without items.
class AvatarEditor : public MenuFixture {
  protected:
    // The menu gets a frame before any test signs in. The test of failed saves also calls this by
    // hand to rebuild the menu after a shutdown.
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        Frames(1);
    }

    // Hair items stand out of price order (300, 150, 0, 150) with a tie at 150, so a list in
    // catalogue order would fail the sorting checks.
    static std::vector<Models::AvatarContent> Catalogue() {
        return {
            {"Hair",
             T::HAIR,
             {{1, "black", "#1C1C1C", 0}, {2, "bad", "brown", 0}, {3, "red", "#A5352A", 0}},
             {{1, "hair_03", 300, 0}, {2, "hair_02", 150, 0}, {3, "hair_01", 0, 0}, {4, "hair_04", 150, 0}}},
            {"Nose", T::NOSE, {}, {{5, "nose_02", 100, 0}, {6, "nose_01", 0, 0}}},
            {"Beard", T::BEARD, {{4, "grey", "#808080", 0}}, {}},
            {"Hat",
             T::HAT,
             {{5, "blue", "#2E5FA8", 0}, {6, "green", "#3C8D40", 0}},
             {{7, "hat_01", 300, 0}, {8, "cap_01", 350, 0}}},
            {"Body", T::BODY, {{7, "light", "#F2D3B3", 0}}, {{9, "body_01", 0, 0}}},
        };
    }

    // Signs in with gold and the worn starter parts, then opens the editor from the shop's tab strip.
    void Open(std::int32_t gold, std::vector<Models::AvatarContent> catalogue = Catalogue()) {
        auto user = SomeUser();
        user.gold = gold;
        // Stored colours carry no '#', unlike the catalogue's codes. hair_04 is owned but not in
        // use, which lets the tests tell owning from wearing.
        user.avatarItems = {{11, T::BODY, "body_01", "F2D3B3", true},
                            {12, T::HAIR, "hair_01", "1C1C1C", true},
                            {13, T::NOSE, "nose_01", "FFFFFF", true},
                            {14, T::HAIR, "hair_04", "1C1C1C", false}};
        SignIn(user);
        // The catalogue is in place before the editor's tab is opened, so the lists are drawn from
        // the test's own entries.
        GameConstant::Avatars = std::move(catalogue);
        Tap("ShopButton");
        Frames(1);
        Tap("AvatarTab");
        Frames(2);
        editor = AvatarManager::Instance();
        ASSERT_NE(editor, nullptr);
    }
    // Stands in for a click by calling OnClick on all components of the object, after making sure
    // the player could see it. A fatal assertion leaves just this helper: the test itself carries
    // on, and later checks may fail as a result.
    void Tap(const std::string& path) {
        auto* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        for (auto& c : o->components()) c->OnClick();
        Frames(1);
    }
    // The names of the grid's shown views, in the order of the grid's children.
    std::vector<std::string> Rows(const std::string& grid) const {
        std::vector<std::string> names;
        // Hidden children are skipped because a grid can hold views that are switched off;
        // counting them would report items from elsewhere in the list.
        for (auto* o : Find(grid)->children())
            if (o->activeSelf()) names.push_back(o->name);
        return names;
    }
    // Looks the item up by its view, so the item's category has to be the open one.
    bool Locked(const std::string& item) const { return Find(item)->GetComponent<AvatarItem>()->locked(); }
    // The layer as tried on in the editor, which can differ from what the user wears until a save
    // succeeds.
    const AvatarItemAsset& Layer(T type) const {
        return *Part<AvatarModel>(*editor, "AvatarModel").GetAvatarItemAsset(type);
    }
    // The header has a model of its own. Comparing it with the editor's shows whether a change was
    // saved or merely tried on.
    const AvatarItemAsset& HeaderLayer(T type) const {
        return *Find("Header/AvatarModel")->GetComponent<AvatarModel>()->GetAvatarItemAsset(type);
    }
    DialogBox& Dialog() const { return *DialogBox::Instance(); }
    bool Loading() const { return Dialog().laodingGo->activeSelf(); }
    // Insists on a yes/no question first, so that a plain message or a closed dialog is not
    // mistaken for the player's consent.
    void Yes() {
        ASSERT_TRUE(Dialog().IsYesNo());
        for (auto& action : Dialog().yesButton->onClick) action();
        Frames(1);
    }
    // Tries on a locked hair and hat: 150 + 300 gold.
    void TryOnHairAndHat() {
        // Hair is the category open at the start. hat_01 has no row to tap until the hat category
        // has been opened, hence the tap in between.
        Tap("hair_02");
        Tap("HatContent");
        Tap("hat_01");
    }

    // Not owned. It points into the current scene, so Open has to set it again after a shutdown.
    AvatarManager* editor = nullptr;
};

TEST_F(AvatarEditor, OpensFromTheShopsFourthTabAndFromTheHeader) {
    Open(1000);
    EXPECT_TRUE(Shown("AvatarPage"));
    EXPECT_FALSE(Shown("CoinPage"));
    Tap("ShopPanelCloseButton");
    EXPECT_FALSE(Shown("ShopPanel"));
    auto* header = Find("Header/AvatarModel");
    // The second way in: the header's avatar must open the shop on the avatar page even though the
    // shop was just closed.
    for (auto& c : header->components()) c->OnClick();
    Frames(1);
    EXPECT_TRUE(Shown("AvatarPage"));
}

TEST_F(AvatarEditor, StartsWithTheSortedListsTheWornAvatarAndNoTotal) {
    Open(1000);
    // Categories keep the catalogue's order, and the beard stays listed although it has no items.
    EXPECT_EQ(Rows("ContentGrid"), (std::vector<std::string>{"HairContent", "NoseContent", "BeardContent",
                                                             "HatContent", "BodyContent"}));
    // Ordered by price: 0, 150, 150, 300. The two at 150 stay as hair_02, hair_04.
    EXPECT_EQ(Rows("ItemGrid"), (std::vector<std::string>{"hair_01", "hair_02", "hair_04", "hair_03"}));
    EXPECT_FALSE(Locked("hair_01")) << "free";
    EXPECT_TRUE(Locked("hair_02"));
    EXPECT_FALSE(Locked("hair_04")) << "owned, though not worn";
    EXPECT_EQ(Rows("ColorGrid"), (std::vector<std::string>{"blackColor", "redColor"}))
        << "the unreadable code";
    // The colour for the next item is the category's last readable one, red, while the worn hair
    // below keeps its own stored black.
    EXPECT_EQ(editor->LastColor(), Html("#A5352A"));
    EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_01");
    EXPECT_EQ(Layer(T::HAIR).tint(), Html("#1C1C1C"));
    EXPECT_EQ(Layer(T::BODY).pictureName(), "body_01");
    EXPECT_FALSE(Layer(T::HAT).HasPicture());
    EXPECT_EQ(Text("AvatarPage/PriceLabel"), "0");
}

TEST_F(AvatarEditor, SwitchingCategoryListsItsItemsAndPicksItsLastReadableColour) {
    Open(1000);
    struct Case {
        const char* category;
        std::vector<std::string> items, colors;
        Color last;
    };
    // The nose has no colours, so the red left over from hair must fall back to white. The beard
    // has a colour but no items. Returning to hair at the end shows that the lists are rebuilt and
    // not added to.
    const Case cases[] = {
        {"NoseContent", {"nose_01", "nose_02"}, {}, Color::White()},
        {"BeardContent", {}, {"greyColor"}, Html("#808080")},
        {"HatContent", {"hat_01", "cap_01"}, {"blueColor", "greenColor"}, Html("#3C8D40")},
        {"HairContent",
         {"hair_01", "hair_02", "hair_04", "hair_03"},
         {"blackColor", "redColor"},
         Html("#A5352A")},
    };
    for (const auto& c : cases) {
        Tap(c.category);
        EXPECT_EQ(Rows("ItemGrid"), c.items) << c.category;
        EXPECT_EQ(Rows("ColorGrid"), c.colors) << c.category;
        EXPECT_EQ(editor->LastColor(), c.last) << c.category;
    }
}

TEST_F(AvatarEditor, TheChosenCategoryItemAndColourAreMarkedAndTheListsReadInTheLanguagesDirection) {
    Open(1000);
    // A view counts as marked when its sprite has any tint other than white.
    auto chosen = [this](const std::string& grid) {
        std::vector<std::string> names;
        for (auto* o : Find(grid)->children())
            if (o->activeSelf() && o->GetComponent<Sprite>()->color != Color::White())
                names.push_back(o->name);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(chosen("ContentGrid"), Names{"HairContent"});
    // The mark starts on the worn hair; the next taps must move it and not add a second one.
    EXPECT_EQ(chosen("ItemGrid"), Names{"hair_01"}) << "the worn one";
    Tap("hair_04");
    Tap("redColor");
    EXPECT_EQ(chosen("ItemGrid"), Names{"hair_04"});
    EXPECT_EQ(chosen("ColorGrid"), Names{"redColor"});
    Tap("HatContent");
    EXPECT_EQ(chosen("ContentGrid"), Names{"HatContent"});

    // Runs a frame before measuring, so that the grid has been laid out again after a language
    // change. The order of the children is not what is compared, just their positions.
    auto firstTwo = [this] {
        Frames(1);
        const auto rows = Find("ContentGrid")->children();
        return std::pair{rows[0]->WorldPosition().x, rows[1]->WorldPosition().x};
    };
    auto [first, second] = firstTwo();
    EXPECT_LT(first, second) << "English reads from the left";
    Localization::SetLanguage("Persian");
    std::tie(first, second) = firstTwo();
    EXPECT_GT(first, second) << "Persian reads from the right";
}

// 300 hairs "hx<i>" at 10 * i gold, every fourth free, each with a layer picture of its own; listed free
// first, so the 150th is hx101.
TEST_F(AvatarEditor, ScrolledItemRowsShowAndTryOnTheirOwnItems) {
    // The process id in the directory name keeps test processes running side by side from sharing
    // files.
    const auto sprites =
        std::filesystem::temp_directory_path() / ("avatar-items-" + std::to_string(getpid()));
    std::filesystem::create_directories(sprites);
    auto catalogue = Catalogue();
    catalogue[0].avatarItems.clear();
    std::map<std::string, std::int32_t> prices;
    for (std::uint32_t i = 0; i < 300; ++i) {
        const std::string name = "hx" + std::to_string(i);
        // hx1 costs 10 and hx299 costs 2990, while hx0, hx4 and so on up to hx296 are the 75 free
        // ones.
        prices[name] = i % 4 == 0 ? 0 : static_cast<std::int32_t>(10 * i);
        catalogue[0].avatarItems.push_back({100 + i, name, prices[name], 0});
        std::ofstream(sprites / ("Avatar_" + name + ".svg")) << "<svg/>";
    }
    // The pictures are loaded before the editor opens, and the files are deleted straight
    // afterwards, so nothing later in the test can read them from disk.
    Controller::TextureManager::Instance()->Load(sprites.string());
    std::filesystem::remove_all(sprites);
    Open(1000, catalogue);
    auto& view = *Find("ItemScrollView")->GetComponent<ScrollView>();
    auto marked = [this](const std::string& name) {
        return Find("ItemGrid/" + name)->GetComponent<Sprite>()->color != Color::White();
    };
    // Empty at first: the worn hair_01 is not among these items, so no row may be marked before
    // the first tap.
    std::string tried;  // the hair tried on last
    struct Case {
        const char* what;
        float scroll;
        const char* shows;
    };
    // Counting from zero, the free hairs fill places 0 to 74. Place 150 is then the 76th priced
    // one: 25 groups of three end at hx99, hx100 is free, so hx101 follows. The last scroll goes
    // far past the end and must stop at the final row.
    for (const Case c : {Case{"at the top", 0, "hx0"}, Case{"in the middle", 8000, "hx101"},
                         Case{"at the end", 1e7f, "hx299"}}) {
        SCOPED_TRACE(c.what);
        view.Scroll({0, c.scroll});
        Frames(1);
        const auto rows = Rows("ItemGrid");
        ASSERT_FALSE(rows.empty());
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.shows), rows.end());
        for (const std::string& name : rows) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(prices.count(name));
            EXPECT_EQ(Find("ItemGrid/" + name + "/Pic")->GetComponent<TextureWidget>()->textureName,
                      "Avatar_" + name);
            // The user owns none of these hairs, so the price alone decides the lock.
            EXPECT_EQ(Locked(name), prices[name] > 0);
            EXPECT_EQ(marked(name), name == tried);
        }
        // Tapping the first, middle and last shown rows catches a view that still holds the item
        // of an earlier scroll position. A new hair replaces the one before, so the total is one
        // price and not a sum.
        for (const std::string& name : {rows.front(), rows[rows.size() / 2], rows.back()}) {
            SCOPED_TRACE(name);
            Tap("ItemGrid/" + name);
            tried = name;
            EXPECT_EQ(Layer(T::HAIR).pictureName(), name);
            EXPECT_EQ(Text("AvatarPage/PriceLabel"), NumberFormat::Whole(prices[name]));
            for (const std::string& other : Rows("ItemGrid"))
                EXPECT_EQ(marked(other), other == name) << other;
        }
    }
}

TEST_F(AvatarEditor, ALockedHairAndAHatCanBeTriedOnAndAddUpUnderTheHat) {
    Open(1000);
    Tap("hair_02");
    EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_02");
    EXPECT_EQ(Layer(T::HAIR).tint(), Html("#A5352A")) << "the category's last colour";
    EXPECT_EQ(Text("AvatarPage/PriceLabel"), "150");
    // A swatch recolours the layer without adding to the price: the total stays 150.
    Tap("blackColor");
    EXPECT_EQ(Layer(T::HAIR).tint(), Html("#1C1C1C"));
    EXPECT_EQ(Text("AvatarPage/PriceLabel"), "150");

    Tap("HatContent");
    Tap("hat_01");
    // Under a hat the hair layer switches to its "-d" picture, and the total is 150 + 300.
    EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_02-d");
    EXPECT_EQ(Layer(T::HAT).tint(), Html("#3C8D40"));
    EXPECT_EQ(editor->price(), 450);
    EXPECT_EQ(Text("AvatarPage/PriceLabel"), "450");
    // The cap replaces the hat, giving 150 + 350 = 500, and the hair gets its plain picture back.
    Tap("cap_01");
    EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_02") << "a cap is no hat";
    EXPECT_EQ(editor->price(), 500);

    // An owned hair under a hat is not charged again: its "-d" picture is the same item.
    Tap("hat_01");
    // The hat stays on while the hair category is open, so from here the 300 is the hat alone.
    Tap("HairContent");
    Tap("hair_01");
    EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_01-d");
    EXPECT_EQ(editor->price(), 300);
    Tap("hair_04");
    EXPECT_EQ(editor->price(), 300) << "hair_04 is owned, and so is hair_04-d";
    EXPECT_TRUE(Locked("hair_02")) << "trying on keeps the lock";
}

TEST_F(AvatarEditor, ASwatchWithNothingOnTheLayerDoesNothing) {
    Open(1000);
    Tap("BeardContent");
    Tap("greyColor");
    EXPECT_FALSE(Layer(T::BEARD).HasPicture());
    EXPECT_EQ(editor->price(), 0);
}

TEST_F(AvatarEditor, AFreeSaveStillAsksThenWearsTheListAndRedrawsTheHeader) {
    Open(1000);
    // The swatch comes first so that hair_04 is put on in black; without it the item would take
    // red, the category's last colour, and the request checked below would differ.
    Tap("blackColor");
    Tap("hair_04");
    ASSERT_EQ(editor->price(), 0);
    const std::size_t before = transport->sent.size();
    Tap("SaveButton");
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_buy_avatar"));
    EXPECT_EQ(transport->sent.size(), before) << "nothing is sent before the player agrees";
    Yes();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Loading());
    ASSERT_EQ(LastPath(), "/avatar/set");
    auto sent = nlohmann::json::parse(transport->Last().body)["avatars"];
    // Body, nose and hair make three: the hat and beard layers have no picture and are left out of
    // the list.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], nlohmann::json::parse(
                           R"({"ID":0,"contentType":0,"name":"hair_04","color":"1C1C1C","use":false})"));
    Answer(200, R"({"key":"price","value":0})");

    EXPECT_FALSE(Loading());
    const auto& owned = Models::User::Instance().avatarItems;
    // Still four entries, because hair_04 was already owned and must not be added twice.
    ASSERT_EQ(owned.size(), 4u);
    EXPECT_EQ(Models::User::Instance().gold, 1000);
    for (const UserAvatar& a : owned) EXPECT_EQ(a.use, a.name != "hair_01") << a.name;
    EXPECT_EQ(HeaderLayer(T::HAIR).pictureName(), "hair_04");
    EXPECT_EQ(Text("GoldLabel"), "1,000");
}

TEST_F(AvatarEditor, APaidSaveWithExactlyEnoughGoldChargesTheTotalAndUnlocks) {
    // Exactly the price of 150 + 300, the boundary at which a purchase is still allowed.
    Open(450);
    TryOnHairAndHat();
    ASSERT_EQ(editor->price(), 450);
    EXPECT_TRUE(Locked("hat_01"));
    Tap("SaveButton");
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Format("dialog_buy_avatar_price", "450"))
        << "the question states the price";
    Yes();
    ASSERT_EQ(LastPath(), "/avatar/set");
    Answer(200, R"({"key":"price","value":450})");

    EXPECT_EQ(Models::User::Instance().gold, 0);
    EXPECT_EQ(Text("GoldLabel"), "0");
    // What was tried on is now owned, so the same avatar costs nothing more.
    EXPECT_EQ(Text("AvatarPage/PriceLabel"), "0");
    EXPECT_FALSE(Locked("hat_01")) << "the open category's locks follow the new ownership";
    EXPECT_EQ(HeaderLayer(T::HAIR).pictureName(), "hair_02-d");
    EXPECT_EQ(HeaderLayer(T::HAT).pictureName(), "hat_01");
    const auto& owned = Models::User::Instance().avatarItems;
    EXPECT_TRUE(std::any_of(owned.begin(), owned.end(),
                            [](const UserAvatar& a) { return a.name == "hat_01" && a.use; }));
}

TEST_F(AvatarEditor, TooLittleGoldOffersTheGoldTabAndSendsNothing) {
    // One gold short of the 450 needed.
    Open(449);
    TryOnHairAndHat();
    const std::size_t before = transport->sent.size();
    Tap("SaveButton");
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_low_coin"));
    // Declining leaves the editor as it was, so the same question can be raised again below and
    // accepted, which leads to the gold tab.
    for (auto& action : Dialog().noButton->onClick) action();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Shown("AvatarPage"));
    Tap("SaveButton");
    Yes();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Shown("CoinPage"));
    EXPECT_EQ(transport->sent.size(), before);
    EXPECT_EQ(Models::User::Instance().gold, 449);
}

TEST_F(AvatarEditor, ARefusedOrUnansweredSaveChangesNothingAndCanBeTriedAgain) {
    // A refusal, a server error and no answer at all must end the same way.
    for (std::int64_t status : {std::int64_t{403}, std::int64_t{500}, HttpTransport::NoResponse}) {
        SCOPED_TRACE(status);
        SceneManager::Shutdown();
        SetUp();
        Open(1000);
        TryOnHairAndHat();
        const auto owned = Models::User::Instance().avatarItems;
        Tap("SaveButton");
        Yes();
        // Counted after the first request has gone out, so the second tap has to leave this number
        // unchanged.
        const std::size_t sent = transport->sent.size();
        Tap("SaveButton");
        EXPECT_EQ(transport->sent.size(), sent) << "one save at a time";
        Answer(status, "");

        EXPECT_FALSE(Loading());
        EXPECT_EQ(Models::User::Instance().gold, 1000);
        EXPECT_EQ(Models::User::Instance().avatarItems, owned);
        // The editor keeps the tried-on parts and their price for another attempt, while the
        // header still shows the worn hair.
        EXPECT_EQ(editor->price(), 450);
        EXPECT_EQ(Layer(T::HAIR).pictureName(), "hair_02-d");
        EXPECT_EQ(HeaderLayer(T::HAIR).pictureName(), "hair_01");
        EXPECT_TRUE(Locked("hat_01"));

        Tap("SaveButton");
        Yes();
        // One more than before: the lost save no longer blocks a new one.
        EXPECT_EQ(transport->sent.size(), sent + 1);
        EXPECT_EQ(LastPath(), "/avatar/set");
    }
}

}  // namespace
