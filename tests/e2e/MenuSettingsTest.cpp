/*
 * Drives the real game program against a development server and checks what the settings panel
 * does: redeeming gift codes, switching the language and setting the volumes. Each test starts its
 * own server, registers a player in a game process, acts by taps, typed text and drags, and reads
 * the outcome back from labels, widget positions, events, the program's state or its stored
 * preferences. The reading-order test walks a table of panels, each giving pairs of object names
 * whose horizontal order has to flip with the language.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DevServerAdmin.h"
#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

// Makes a gift code through the dev server's admin listener; the HTTP status.
long CreateGiftCode(const DevServer& server, const std::string& code, int amount) {
    return PostToAdmin(server, "/admin/giftCode", {{"code", code}, {"amount", amount}});
}

// The first widget of that type on the object, or null when it has none. Comparing a field of the
// null result with a text simply fails the expectation, while converting that field to a number
// throws.
nlohmann::json Widget(GameProcess& game, const std::string& path, const std::string& type) {
    // The answer is kept in a local because the loop below walks references into it; a temporary
    // could be gone before the first pass.
    auto found = game.Find(path);
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == type) return w;
    return nullptr;
}

float X(GameProcess& game, const std::string& path) {
    return game.Find(path)["object"]["position"][0].get<float>();
}

// The names of an object's children, in order.
std::vector<std::string> Children(GameProcess& game, const std::string& path) {
    std::vector<std::string> names;
    auto tree = game.Send({{"cmd", "list"}, {"path", path}, {"depth", 1}})["tree"];
    // An object without children has no such key in the answer, so the default turns it into an
    // empty list of names.
    for (const auto& c : tree.value("children", nlohmann::json::array())) names.push_back(c["name"]);
    return names;
}

// For each panel, pairs of objects the first of which stands right of the second in Persian.
struct MirroredPanel {
    // An empty button and close name stand for the menu itself, which needs no opening. The pairs
    // are a function, not a list, because some names are known only once the panel is open and its
    // rows exist.
    std::string button, panel, close;
    std::function<std::vector<std::pair<std::string, std::string>>(GameProcess&)> pairs;
};

std::vector<MirroredPanel> MirroredPanels() {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    return {
        {"", "", "",
         [](GameProcess&) {
             return Pairs{{"Header/AvatarModel", "Header/GoldIcon"}};
         }},
        {"ShopButton", "ShopPanel", "ShopPanelCloseButton",
         [](GameProcess& game) {
             game.Tap("WallTab");
             game.Step(2);  // the page lays its grid out when shown
             auto walls = Children(game, "WallParent");
             Pairs pairs{{"ShopCoin0", "ShopCoin1"}, {"ShopCoin2", "ShopCoin3"}};
             // With fewer than two walls there is nothing to compare, and the coin pairs alone are
             // checked.
             if (walls.size() >= 2) pairs.push_back({"WallParent/" + walls[0], "WallParent/" + walls[1]});
             return pairs;
         }},
        {"ProfileButton", "PlayerInfoPanel", "PlayerInfoPanelCloseButton",
         [](GameProcess&) {
             return Pairs{{"StatsGo/WinTitle", "StatsGo/LoseTitle"}};
         }},
        {"InboxButton", "InboxPanel", "InboxPanelCloseButton",
         [](GameProcess& game) {
             auto rows = Children(game, "InboxGrid");
             // An inbox without rows gives no pairs, which ExpectReadingOrder counts as a failure,
             // so the registered player must have a message.
             return rows.empty() ? Pairs{} : Pairs{{rows[0] + "/TitleLabel", rows[0] + "/ViewBtn"}};
         }},
        {"LeaderboardButton", "LeaderboardPanel", "LeaderboardPanelCloseButton",
         [](GameProcess&) {
             // The pairs form a chain, rank before name and name before score, so together they
             // fix the order of all three columns, in the player's own row and in the headings.
             return Pairs{{"MyLeaderboard/RankLabel", "MyLeaderboard/NameLabel"},
                          {"MyLeaderboard/NameLabel", "MyLeaderboard/ScoreLabel"},
                          {"RankHeading", "NameHeading"},
                          {"NameHeading", "ScoreHeading"}};
         }},
        {"FreeCoinButton", "FreeCoinPanel", "FreeCoinPanelCloseButton",
         [](GameProcess&) {
             return Pairs{{"FreeCoin0", "FreeCoin1"}, {"FreeCoin1", "FreeCoin2"}};
         }},
    };
}

// Opens each panel and checks the order of its pairs: right to left in Persian, left to right in English.
void ExpectReadingOrder(GameProcess& game, bool rightToLeft) {
    for (const auto& p : MirroredPanels()) {
        SCOPED_TRACE(p.panel.empty() ? "menu" : p.panel);
        if (!p.button.empty()) {
            // A failed ASSERT leaves only this helper: the remaining panels are skipped and the
            // calling test goes on.
            ASSERT_TRUE(game.Tap(p.button)["ok"]);
            ASSERT_TRUE(game.RunUntil([&] { return game.Shown(p.panel); }));
            game.Send({{"cmd", "run"}, {"seconds", 1.5}});  // the fade-in and the lists' answers
        }
        auto pairs = p.pairs(game);
        // Without this a panel that yields no pairs would pass with nothing compared.
        EXPECT_FALSE(pairs.empty());
        // With the first object at 800 and the second at 300 the comparison is true, as Persian
        // wants; mirrored to 280 and 780 it is false, as English wants.
        for (const auto& [first, second] : pairs)
            EXPECT_EQ(X(game, first) > X(game, second), rightToLeft) << first << " and " << second;
        if (!p.close.empty()) {
            ASSERT_TRUE(game.Tap(p.close)["ok"]);
            game.Step(2);
        }
    }
}

void OpenSettings(GameProcess& game) {
    ASSERT_TRUE(game.Tap("SettingButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("SettingPanel"); }));
    game.Step(30);  // the panel's fade-in
}

float Decibels(float value) {
    // The added 0.001 keeps the logarithm finite at zero: 0 gives -60 dB, 0.25 about -12 dB and 1
    // just above 0 dB.
    return 20 * std::log10(value + 0.001f);
}

}  // namespace

TEST(E2eMenuSettings, AGiftCodeCreditsItsGoldOnceAndThenReadsAsUsed) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    ASSERT_EQ(CreateGiftCode(server, "E2E-SPRING", 500), 200);
    GameProcess game(Args(server));
    Register(game, "Zuz");
    // The starting gold is pinned so that 1,500 below can only mean one credit of 500. Text gives
    // the label's own Latin digits, though Persian draws them as Persian ones.
    ASSERT_EQ(game.Text("GoldLabel"), "1,000");
    OpenSettings(game);

    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "GiftCodeInput"}, {"text", "E2E-SPRING"}})["ok"]);
    ASSERT_TRUE(game.Tap("GiftButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Text("GoldLabel") == "1,500"; }));
    EXPECT_TRUE(HasEvent(game, "gift:E2E-SPRING:succeed"));
    EXPECT_EQ(game.Text("CoinAmount"), "+500");
    // Also the starting point for the second try, which waits for this same panel to appear.
    EXPECT_FALSE(game.Shown("ErrorPanelGo"));
    // The fallback "?" makes a widget without a text fail instead of passing as an empty field.
    EXPECT_EQ(game.Find("GiftCodeInput")["object"]["widgets"][0].value("text", "?"), "")
        << "a redeemed code leaves the field";

    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "GiftCodeInput"}, {"text", "E2E-SPRING"}})["ok"]);
    ASSERT_TRUE(game.Tap("GiftButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ErrorPanelGo"); }));
    EXPECT_EQ(game.Text("ErrorLabel"), Localized("gift_has_been_consume"));
    EXPECT_TRUE(HasEvent(game, "gift:E2E-SPRING:consumed"));
    EXPECT_EQ(game.Text("GoldLabel"), "1,500");

    // A code of ten thousand letters reaches the server cut to the field's limit, which knows no such code.
    ASSERT_TRUE(
        game.Send({{"cmd", "type"}, {"path", "GiftCodeInput"}, {"text", std::string(10000, 'Q')}})["ok"]);
    ASSERT_TRUE(game.Tap("GiftButton")["ok"]);
    // The wait is for the event, since the notice from the used code may still be on the screen.
    // The event's name carries the code as it was sent, 64 letters of the 10,000 typed.
    ASSERT_TRUE(game.RunUntil([&] { return HasEvent(game, "gift:" + std::string(64, 'Q') + ":notFound"); }));
    EXPECT_EQ(game.Text("ErrorLabel"), Localized("gift_not_found"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuSettings, EnglishRedrawsTheMenuLeftToRightAndSurvivesARestart) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    // Both runs share this data directory, so it is declared outside the block that ends the first
    // game before the second starts.
    TempDir device;
    {
        GameProcess game(Args(server), device.dataDir());
        Register(game, "Zuz");
        OpenSettings(game);
        EXPECT_EQ(game.Text("SettingTitle"), Localized("ui_settings"));
        EXPECT_EQ(Widget(game, "MusicTitle", "Label")["align"], "right");
        const float persianSlider = X(game, "MusicSlider");
        const float persianTitle = X(game, "MusicTitle");

        ASSERT_TRUE(game.Tap("EnglishButton")["ok"]);
        game.Step(2);
        EXPECT_EQ(game.State()["language"], "English");
        EXPECT_TRUE(HasEvent(game, "setting:language:English"));
        EXPECT_EQ(game.Text("SettingTitle"), "Settings");
        EXPECT_EQ(game.Text("PlayLabel"), "Play online");
        // Texts the menu puts together in code follow too, not only the keyed ones.
        EXPECT_EQ(game.Text("Header/LevelLabel"), "Level 1");
        EXPECT_EQ(Widget(game, "MusicTitle", "Label")["align"], "left");
        // The row is mirrored about its middle: the title goes to the left, the slider to the right.
        EXPECT_LT(X(game, "MusicTitle"), X(game, "MusicSlider"));
        // 540 is the middle of the 1080 wide screen: a slider at 340 lies 200 left of it and has
        // to land at 740, within one unit.
        EXPECT_NEAR(X(game, "MusicSlider") - 540, -(persianSlider - 540), 1);
        EXPECT_NEAR(X(game, "MusicTitle") - 540, -(persianTitle - 540), 1);
        EXPECT_EQ(game.Quit(), 0);
    }
    GameProcess again(Args(server), device.dataDir());
    // No registration here: the second run has to reach the menu with the player kept in the
    // device's data.
    WaitForMenu(again);
    EXPECT_EQ(again.State()["language"], "English");
    EXPECT_EQ(again.Text("PlayLabel"), "Play online");
    EXPECT_EQ(again.Quit(), 0);
}

TEST(E2eMenuSettings, RowsAndGridsReadRightToLeftInPersianAndLeftToRightInEnglish) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    ExpectReadingOrder(game, true);
    OpenSettings(game);
    ASSERT_TRUE(game.Tap("EnglishButton")["ok"]);
    // ExpectReadingOrder starts from the bare menu and taps its buttons, so the settings are
    // closed first.
    ASSERT_TRUE(game.Tap("SettingPanelCloseButton")["ok"]);
    game.Step(2);
    ExpectReadingOrder(game, false);
    OpenSettings(game);
    ASSERT_TRUE(game.Tap("PersianButton")["ok"]);
    ASSERT_TRUE(game.Tap("SettingPanelCloseButton")["ok"]);
    game.Step(2);
    // The second Persian pass shows that switching back restores the order, not just that the
    // first start had it.
    ExpectReadingOrder(game, true);
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuSettings, VolumeSlidersSetTheMixerAtOnceAndAreStoredWhenThePanelCloses) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    EXPECT_NEAR(game.State()["mixer"]["music"].get<float>(), Decibels(1), 0.01);
    OpenSettings(game);

    auto music = game.Find("MusicSlider")["object"]["position"];
    const float x = music[0], y = music[1];
    // From the bar's middle to a quarter of its width from its left end (the bar is 520 wide).
    ASSERT_TRUE(game.Send({{"cmd", "drag"}, {"from", {x, y}}, {"to", {x - 130, y}}})["ok"]);
    game.Step(1);
    // The middle of the bar is 0.5 and 130 of 520 units is a quarter, so 0.25 is left. Leftwards
    // lowers the value in Persian too: the slider's place is mirrored, not its direction.
    const float value = Widget(game, "MusicSlider", "Slider")["value"];
    EXPECT_NEAR(value, 0.25, 0.02);
    EXPECT_NEAR(game.State()["mixer"]["music"].get<float>(), Decibels(value), 0.01);
    EXPECT_NEAR(game.State()["mixer"]["sfx"].get<float>(), Decibels(1), 0.01);
    // The fallback -1 makes a missing preference fail the check. The stored value must still be
    // the full volume, although the mixer already follows the drag.
    EXPECT_NEAR(Preferences(game).value("music", -1.0), 1, 1e-6) << "not stored before the panel closes";

    ASSERT_TRUE(game.Tap("SettingPanelCloseButton")["ok"]);
    game.Step(1);
    EXPECT_NEAR(Preferences(game).value("music", -1.0), value, 1e-4);
    EXPECT_NEAR(Preferences(game).value("sfx", -1.0), 1, 1e-6);
    EXPECT_EQ(game.Quit(), 0);
}
