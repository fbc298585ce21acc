// Leaving and going back in the menu, as a player does it: the exit dialog, the back key on panels and
// searches, Enter in the name field, and a search whose match channel cannot reach the server.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuFlow.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

json Back(GameProcess& game) {
    return game.Send({{"cmd", "key"}, {"name", "back"}});
}

json Dialog(GameProcess& game) {
    return game.State()["dialog"];
}

// The first sprite of the object: its picture's name and the alpha it is drawn with.
std::pair<std::string, float> Drawn(GameProcess& game, const std::string& path) {
    const json found = game.Find(path);
    for (const auto& w : found["object"]["widgets"])
        if (w["type"] == "Sprite") return {w["sprite"], w["color"][3]};
    return {"", 0};
}

// Whether the picture paints every pixel of its box fully: no transparency and no rounded corners.
bool PictureIsOpaque(const std::string& sprite) {
    std::ifstream in(std::filesystem::path(PW_SOURCE_DIR) / "assets" / "sprites" / (sprite + ".svg"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    return !svg.empty() && svg.find("opacity") == std::string::npos && svg.find("rx=") == std::string::npos;
}

}  // namespace

TEST(E2eMenuNavigation, ExitDialogYesEndsTheProgram) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    ASSERT_TRUE(Back(game)["ok"]);
    ASSERT_FALSE(Dialog(game).is_null());
    EXPECT_EQ(Dialog(game)["text"], Localized("dialog_exit_game"));
    ASSERT_TRUE(game.Tap("YesButton")["ok"]);
    EXPECT_EQ(game.WaitForExit(10), 0);
}

TEST(E2eMenuNavigation, BackKeyClosesTheOpenPanelOrCancelsTheSearchBeforeAskingToQuit) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case& c : {Case{"PlayButton", "MatchPanel"}, Case{"FriendMatchButton", "FriendMatchPanel"},
                          Case{"HistoryButton", "HistoryPanel"}, Case{"ProfileButton", "PlayerInfoPanel"}}) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(game.Tap(c.button)["ok"]);
        ASSERT_TRUE(game.Shown(c.panel));
        ASSERT_TRUE(Back(game)["ok"]);
        EXPECT_FALSE(game.Shown(c.panel));
        EXPECT_TRUE(Dialog(game).is_null()) << "a panel was open: nothing to quit";
    }

    PickArena(game, "match_2_1");
    ASSERT_TRUE(game.Shown("SearchMatchGo"));
    game.Send({{"cmd", "run"}, {"seconds", 1}});
    ASSERT_TRUE(Back(game)["ok"]);
    EXPECT_FALSE(game.Shown("SearchMatchGo"));
    EXPECT_TRUE(Dialog(game).is_null());
    ASSERT_TRUE(game.RunUntil([&] { return HasEvent(game, "match:online:match_2_1:reject"); }));
    // The arena list the search was started from closes with the next back key; then the menu asks.
    ASSERT_TRUE(Back(game)["ok"]);
    EXPECT_FALSE(game.Shown("MatchPanel"));
    EXPECT_TRUE(Dialog(game).is_null());
    ASSERT_TRUE(Back(game)["ok"]);
    ASSERT_FALSE(Dialog(game).is_null());
    EXPECT_EQ(Dialog(game)["text"], Localized("dialog_exit_game"));
    ASSERT_TRUE(game.Tap("NoButton")["ok"]);
    EXPECT_TRUE(game.Shown("ShowWhenLoginGo"));
    EXPECT_EQ(game.Quit(), 0);
}

// The profile opens from the header and from lists, each by its own part: the back key closes it first,
// then the list it was opened from.
TEST(E2eMenuNavigation, BackKeyClosesAProfileOpenedFromTheLeaderboardThenTheLeaderboard) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    // The player's own entry, pinned below the list.
    const std::string row = "MainGo/LeaderboardPanel/MyLeaderboard";
    ASSERT_TRUE(game.Tap("LeaderboardButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown(row); }));
    ASSERT_TRUE(game.Tap(row)["ok"]);
    ASSERT_TRUE(game.Shown("PlayerInfoPanel"));
    ASSERT_TRUE(Back(game)["ok"]);
    EXPECT_FALSE(game.Shown("PlayerInfoPanel"));
    EXPECT_TRUE(game.Shown("LeaderboardPanel"));
    EXPECT_TRUE(Dialog(game).is_null());
    ASSERT_TRUE(Back(game)["ok"]);
    EXPECT_FALSE(game.Shown("LeaderboardPanel"));
    EXPECT_TRUE(Dialog(game).is_null());
    ASSERT_TRUE(Back(game)["ok"]);
    EXPECT_EQ(Dialog(game)["text"], Localized("dialog_exit_game"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuNavigation, ADialogDimsTheScreenAndAPanelHidesWhatLiesBehindIt) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    ASSERT_TRUE(Back(game)["ok"]);
    ASSERT_TRUE(game.Shown("AllGo"));
    const auto [dimmer, dimming] = Drawn(game, "AllGo");
    // A sprite without a picture draws nothing, whatever its colour.
    EXPECT_TRUE(PictureIsOpaque(dimmer)) << "the dimmer has a plain picture: \"" << dimmer << "\"";
    EXPECT_GE(dimming, 0.5f) << "the menu behind the question is dimmed";
    ASSERT_TRUE(game.Tap("NoButton")["ok"]);

    struct Case {
        const char* button;
        const char* backdrop;
    };
    for (const Case& c :
         {Case{"PlayButton", "MatchPanelBackdrop"}, Case{"FriendMatchButton", "FriendMatchPanelBackdrop"},
          Case{"HistoryButton", "HistoryPanelBackdrop"}}) {
        SCOPED_TRACE(c.backdrop);
        ASSERT_TRUE(game.Tap(c.button)["ok"]);
        ASSERT_TRUE(game.Shown(c.backdrop));
        const auto [sprite, alpha] = Drawn(game, c.backdrop);
        EXPECT_EQ(alpha, 1.0f);
        EXPECT_TRUE(PictureIsOpaque(sprite)) << sprite;
        ASSERT_TRUE(Back(game)["ok"]);
    }
    PickArena(game, "match_2_1");
    const auto [sprite, alpha] = Drawn(game, "SearchMatchBackdrop");
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_TRUE(PictureIsOpaque(sprite)) << sprite;
    EXPECT_EQ(game.Quit(), 0);
}

// A widget's box as drawn: its centre and size in screen units.
struct Box {
    double x, y, w, h;
};
Box DrawnBox(GameProcess& game, const std::string& path) {
    const json found = game.Find(path);
    const json& at = found["object"]["position"];
    for (const auto& w : found["object"]["widgets"])
        if (w.contains("size")) return {at[0], at[1], w["size"][0], w["size"][1]};
    return {at[0], at[1], 0, 0};
}

TEST(E2eMenuNavigation, TheHeadersBarStaysOffThePortraitWhichStaysInsideItsFrame) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    const Box frame = DrawnBox(game, "Header/AvatarModel/AvatarFrame");
    // The frame's ring reaches out 62 of its picture's 128 units from the centre.
    const double ring = frame.w * 62 / 128;
    for (const char* layer : {"Shirt", "Body", "Hair"}) {
        SCOPED_TRACE(layer);
        const Box b = DrawnBox(game, std::string("Header/AvatarModel/") + layer);
        ASSERT_GT(b.w, 0);
        for (const double dx : {-b.w / 2, b.w / 2})
            for (const double dy : {-b.h / 2, b.h / 2})
                EXPECT_LE(std::hypot(b.x + dx - frame.x, b.y + dy - frame.y), ring + 0.5);
    }
    const Box bar = DrawnBox(game, "XoProgress");
    EXPECT_LT(bar.x + bar.w / 2, frame.x - frame.w / 2) << "the bar ends before the portrait's frame";
    // The filled part stands out from the light plate it lies on.
    const json found = game.Find("XoProgress");
    const json& color = found["object"]["widgets"][0]["color"];
    EXPECT_LT(color[0].get<double>() + color[1].get<double>() + color[2].get<double>(), 2.0);
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuNavigation, EnterInTheNameFieldRegisters) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }));
    // A press on the field selects it, as a click does; Enter then confirms what was typed.
    auto field = game.Find("InputNameLabel")["object"]["position"];
    ASSERT_TRUE(game.Send({{"cmd", "press"}, {"x", field[0]}, {"y", field[1]}})["ok"]);
    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", "Zuz"}})["ok"]);
    ASSERT_TRUE(game.Send({{"cmd", "key"}, {"name", "enter"}})["ok"]);
    EXPECT_FALSE(game.Shown("RegisterPanel"));
    WaitForMenu(game);
    EXPECT_EQ(game.Text("NameLabel"), "Zuz");
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuNavigation, PersianTextsShowPersianDigitsWhileTheNumbersStayAsTheyAre) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    auto label = [&](const std::string& path) { return game.Find(path)["object"]["widgets"][0]; };
    std::string level = Localized("ui_main_user_level");
    EXPECT_EQ(label("LevelLabel")["text"], std::string(level).replace(level.find("{0}"), 3, "1"));
    EXPECT_EQ(label("LevelLabel")["shown"], level.replace(level.find("{0}"), 3, "۱"));
    EXPECT_EQ(label("GoldLabel")["shown"], "۱٬۰۰۰") << "grouped with the Persian thousands separator";
    EXPECT_EQ(Preferences(game).value("gold", 0), 1000);
    EXPECT_EQ(game.Quit(), 0);
}

// The REST server answers, but nothing listens on the match channel's address.
TEST(E2eMenuNavigation, SearchWithoutAMatchServerClosesOnCancelAndGivesUpByItself) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    std::ifstream in(server.settingsFile());
    json settings = json::parse(in);
    settings["matchSocketUri"] = closed.uri();
    TempDir dir;
    const std::string settingsFile = dir.dataDir() + "/settings.json";
    std::ofstream(settingsFile) << settings.dump();

    GameProcess game({"--settings", settingsFile});
    Register(game, "Zuz");
    PickArena(game, "match_2_1");
    ASSERT_TRUE(game.Shown("SearchMatchGo"));
    // The overlay hides the arena list entirely, and its spinner turns.
    auto backdrop = game.Find("SearchMatchBackdrop")["object"]["widgets"][0];
    EXPECT_EQ(backdrop["color"][3], 1.0);
    const double before = game.Find("SearchLoading")["object"]["rotation"];
    game.Step(15);  // a quarter second: more than one step of the ring, a dot at a time
    EXPECT_NE(game.Find("SearchLoading")["object"]["rotation"], before);
    // The refused connection shows the lost-connection mark while the search goes on, and not after it.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("WifiGo"); }, 5));
    ASSERT_TRUE(game.Tap("CancelSearchButton")["ok"]);
    EXPECT_FALSE(game.Shown("SearchMatchGo"));
    EXPECT_FALSE(ActiveSelf(game, "RealtimeServerManager"));
    game.Send({{"cmd", "run"}, {"seconds", 1}});
    EXPECT_FALSE(game.Shown("WifiGo"));

    ASSERT_TRUE(game.Tap("match_2_1")["ok"]);
    ASSERT_TRUE(game.Shown("SearchMatchGo"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("SearchMatchGo"); }, 30));
    EXPECT_FALSE(ActiveSelf(game, "RealtimeServerManager"));
    EXPECT_FALSE(game.Shown("WifiGo"));
    EXPECT_TRUE(game.Shown("ErrorPanelGo"));
    EXPECT_EQ(game.Text("ErrorLabel"), Localized("dialog_search_connection_error"));
    // A notice does not stay for good.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown("ErrorPanelGo"); }, 15));
    EXPECT_EQ(game.Quit(), 0);
}
