// Every screen and panel opened through the real program, in both languages, with the widest names a
// player may choose and the largest gold an account holds, checked by the game's own layout check
// ({"cmd":"layout"}). Every finding of every screen is listed before the test fails.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "DevServerAdmin.h"
#include "MenuFlow.h"
#include "StallingServer.h"

using namespace MenuFlow;
using nlohmann::json;

namespace {

// The widest names a player may choose: 32 of the widest Latin letter, and 32 of one of the two widest
// Persian ones, in the fonts the game draws with.
std::string Repeated(const std::string& letter) {
    std::string name;
    for (int i = 0; i < 32; ++i) name += letter;
    return name;
}
const std::string kAvaName = Repeated("W");
const std::string kBeaName = Repeated("ض");
constexpr long long kMostGold = 2147483647;
constexpr const char* kArena = "match_2_1";
const std::string kProfile = "MainGo/PlayerInfoPanel/";
const std::string kInboxGrid = "MainGo/InboxPanel/InboxScrollView/InboxGrid/";
const std::string kFriendGrid = "MainGo/FriendMatchPanel/FriendScrollView/FriendGrid/";
const std::string kBoardGrid = "MainGo/LeaderboardPanel/LeaderboardScrollView/LeaderboardGrid/";
// The longest message the inbox is asked to show: a title of 128 wide letters, and nearly 4,000 letters
// of text in 20 lines.
const std::string kLongTitle = std::string(128, 'W');
std::string LongMessage() {
    std::string text;
    for (int line = 0; line < 20; ++line) {
        if (line) text += "\n";
        for (int word = 0; word < 39; ++word) text += line % 2 ? "word " : "بازی ";
    }
    return text;
}

// Sets an account's gold and experience straight in the server's database file.
bool SetAccount(const DevServer& server, const std::string& name, long long gold, int xp) {
    const std::string script =
        "const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "d.prepare('UPDATE users SET gold=?, xp=? WHERE name=?').run(Number(process.argv[2]),"
        "Number(process.argv[3]),process.argv[4]);";
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" + script +
                                "\" '" + server.databasePath() + "' " + std::to_string(gold) + " " +
                                std::to_string(xp) + " '" + name + "'";
    return std::system(command.c_str()) == 0;
}

// The arguments that start the game on the server's settings with some members changed, written to
// <dir>/settings-<name>.json.
std::vector<std::string> ArgsWith(const DevServer& server, const std::string& dir, const std::string& name,
                                  const json& changes) {
    json settings = server.settings();
    settings.merge_patch(changes);
    const std::string file = dir + "/settings-" + name + ".json";
    std::ofstream(file) << settings.dump();
    return {"--settings", file};
}

// Puts a friend request from one player into another's inbox straight in the server's database file, as
// the server stores one.
bool RequestFriendship(const DevServer& server, const std::string& from, const std::string& to) {
    const std::string script =
        "const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "const u=n=>d.prepare('SELECT id, name, tag FROM users WHERE name=?').get(n);"
        "const f=u(process.argv[2]),t=u(process.argv[3]);"
        "d.prepare('INSERT INTO inbox (user_id, title, message, url, inbox_type, friend_id) "
        "VALUES (?, ?, ?, NULL, 2, ?)').run(t.id,f.name,f.tag,f.id);";
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" + script +
                                "\" '" + server.databasePath() + "' '" + from + "' '" + to + "'";
    return std::system(command.c_str()) == 0;
}

// A server with a database file whose adverts play long enough to be checked while they play, and
// short enough to watch three.
DevServer::Options AdvertOptions() {
    DevServer::Options options = Options(true);
    options.server["adNetwork"] = "available";
    options.server["adPlaySeconds"] = 3;
    return options;
}

// A data directory whose game starts in the given language.
class Device : public TempDir {
  public:
    explicit Device(const std::string& language) {
        // A language already stored is kept by the first start.
        std::ofstream(dataDir() + "/preferences.json") << json{{"Language", language}}.dump();
    }
};

// The games of one run and the findings gathered so far.
struct Journey {
    std::string language;
    DevServer server{AdvertOptions()};
    Device avaDir{language}, beaDir{language};
    std::unique_ptr<GameProcess> ava, bea;
    // Where the match channel is looked for when it cannot be reached.
    ClosedPort noMatchChannel;
    std::vector<std::string> findings;

    explicit Journey(std::string lang) : language(std::move(lang)) {}

    GameProcess& Start(std::unique_ptr<GameProcess>& game, const Device& dir) {
        game = std::make_unique<GameProcess>(Args(server), dir.dataDir());
        return *game;
    }
    void Check(GameProcess& game, const std::string& screen) {
        json answer = game.Send({{"cmd", "layout"}});
        if (!answer.value("ok", false)) {
            findings.push_back(screen + ": the check did not run: " + answer.dump());
            return;
        }
        for (auto& f : answer["findings"]) findings.push_back(screen + ": " + f.dump());
    }
};

// One offline match, played through the input path until one pawn reaches its goal row.
// Pawn 1 (the rival's) opens.
void PlayOffline(GameProcess& game, bool playerWins) {
    auto move = [&](int fx, int fy, int tx, int ty) {
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", fx}, {"y", fy}})["ok"]);
        ASSERT_TRUE(game.Send({{"cmd", "tapCell"}, {"x", tx}, {"y", ty}})["ok"]);
        game.Step(40);
    };
    game.Step(2);
    for (int i = 0; i < 8; ++i) {
        if (playerWins) {
            // The rival steps to and fro along its own row while pawn 0 walks up column 5.
            move(i % 2 == 0 ? (i == 0 ? 5 : 3) : 4, 9, i % 2 == 0 ? 4 : 3, 9);
            move(5, 1 + i, 5, 2 + i);
        } else {
            move(5, 9 - i, 5, 8 - i);
            if (i < 7) move(i == 0 ? 5 : 6, i == 0 ? 1 : i, 6, i == 0 ? 1 : i + 1);
        }
    }
    game.Step(120);
    ASSERT_EQ(game.State()["endPanel"], json({{"won", playerWins ? "PLAYER" : "RIVAL"}}));
}

// Steps game frames until done: the wheel turns in game time, not in real time. Stepped frames can
// outrun a server answer that the step waits for (the wheel's claim on a loaded machine), so once the
// frames are spent the game runs in real time for a while before the step counts as failed.
bool StepUntil(GameProcess& game, const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; i += 30) {
        if (done()) return true;
        if (!game.Step(30).value("ok", false)) return false;
    }
    return game.RunUntil(done, 30);
}

// Lets the notices still up from an earlier row go, so that they hide nothing of the next screen.
void LetNoticesGo(GameProcess& game) {
    ASSERT_TRUE(StepUntil(
        game, [&] { return !game.Shown("InfoPanelGo") && !game.Shown("ErrorPanelGo"); }, 600));
}

// Whether two objects' first pictures meet on the screen.
bool PicturesMeet(GameProcess& game, const std::string& a, const std::string& b) {
    auto box = [&](const std::string& path) {
        const json o = game.Find(path)["object"];
        for (const auto& w : o["widgets"])
            if (w["type"] == "Sprite")
                return std::array<double, 4>{o["position"][0], o["position"][1], w["size"][0], w["size"][1]};
        return std::array<double, 4>{};
    };
    const auto p = box(a), q = box(b);
    return std::abs(p[0] - q[0]) * 2 < p[2] + q[2] && std::abs(p[1] - q[1]) * 2 < p[3] + q[3];
}

// One screen: how to reach it from where the previous row left the games, and whose screen it is.
struct Screen {
    const char* name;
    bool onBea;
    std::function<void(Journey&)> open;
};

// The avatar editor showing one category (its row "<category>Content"; a tap reaches rows scrolled out of
// the clipped list too).
std::function<void(Journey&)> AvatarCategory(std::string category) {
    return [category](Journey& j) {
        ASSERT_TRUE(j.ava->Tap("MainGo/ShopPanel/AvatarPage/" + category + "Content")["ok"]);
        j.ava->Step(2);
    };
}

// In order: each row starts where the one before it left off. Later panels are one row each.
const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"start-up", false, [](Journey& j) { j.Start(j.ava, j.avaDir).Step(2); }},
        {"registration", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("RegisterPanel"); }));
             ASSERT_TRUE(
                 j.ava->Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", kAvaName}})["ok"]);
         }},
        {"loading indicator", false,
         [](Journey& j) {
             // Shown at once; the registration's answer comes in a later frame.
             ASSERT_TRUE(j.ava->Tap("RegisterButton")["ok"]);
             ASSERT_TRUE(j.ava->Shown("LaodingGo"));
         }},
        {"new-level panel", false,
         [](Journey& j) {
             WaitForMenu(*j.ava);
             j.ava->Quit();
             Register(j.Start(j.bea, j.beaDir), kBeaName);
             j.bea->Quit();
             ASSERT_TRUE(Befriend(j.server, kAvaName, kBeaName));
             ASSERT_TRUE(SetAccount(j.server, kAvaName, kMostGold, 5000));
             ASSERT_TRUE(SetAccount(j.server, kBeaName, kMostGold, 0));
             // Besides the welcome (plain) and news (link) messages every account starts with.
             ASSERT_TRUE(RequestFriendship(j.server, kBeaName, kAvaName));
             const auto user = json::parse(Preferences(*j.ava).value("user", "{}"));
             ASSERT_EQ(
                 PostToAdmin(
                     j.server, "/admin/inbox",
                     {{"userId", user.value("ID", 0u)}, {"title", kLongTitle}, {"message", LongMessage()}}),
                 200);
             WaitForMenu(j.Start(j.ava, j.avaDir));
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("NewLevelGo"); }));
             // The gold and experience gained fly to the header first.
             j.ava->Step(240);
         }},
        {"main menu", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("NewLevelCloseButton")["ok"]);
             j.ava->Step(30);
         }},
        {"own profile", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("ProfileButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown(kProfile + "SendRequestGo"); }));
         }},
        {"own profile, copied notice", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap(kProfile + "CopyButton")["ok"]);
             ASSERT_TRUE(j.ava->Shown("InfoPanelGo"));
             j.ava->Step(30);
         }},
        {"leaderboard", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("PlayerInfoPanelCloseButton")["ok"]);
             LetNoticesGo(*j.ava);
             ASSERT_TRUE(j.ava->Tap("LeaderboardButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown(kBoardGrid + kBeaName); }));
             ASSERT_TRUE(j.ava->Shown("MyLeaderboard"));
         }},
        {"another player's profile", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap(kBoardGrid + kBeaName)["ok"]);
             ASSERT_TRUE(j.ava->RunUntil(
                 [&] { return j.ava->Shown("PlayerInfoPanel") && !j.ava->Shown(kProfile + "LoadingGo"); }));
             ASSERT_EQ(j.ava->Text(kProfile + "NameLabel"), kBeaName);
         }},
        {"inbox", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("PlayerInfoPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("LeaderboardPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("InboxButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown(kInboxGrid + kBeaName + "/AcceptBtn"); }));
             ASSERT_TRUE(j.ava->Shown(kInboxGrid + "welcome/ViewBtn"));
             ASSERT_TRUE(j.ava->Shown(kInboxGrid + "news/ViewBtn"));
         }},
        {"inbox, plain message", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap(kInboxGrid + "welcome/ViewBtn")["ok"]);
             ASSERT_TRUE(j.ava->Shown("MessagePanel"));
             ASSERT_FALSE(j.ava->Shown("MoreBtn"));
         }},
        {"inbox, link message", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("MessagePanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap(kInboxGrid + "news/ViewBtn")["ok"]);
             ASSERT_TRUE(j.ava->Shown("MoreBtn"));
         }},
        {"inbox, long message", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("MessagePanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap(kInboxGrid + kLongTitle + "/ViewBtn")["ok"]);
             ASSERT_TRUE(j.ava->Shown("MessageScrollView/MessageLabel2")) << "laid out in pieces";
         }},
        {"exit question", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("MessagePanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("InboxPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
             j.ava->Step(2);
             ASSERT_TRUE(j.ava->State()["dialog"].is_object());
         }},
        {"arena list", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("NoButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("PlayButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown(kArena); }));
         }},
        {"friend list", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("MatchPanelCloseButton")["ok"]);
             WaitForMenu(j.Start(j.bea, j.beaDir));
             j.bea->Step(240);
             // The list asks for the friends' states each time it is shown.
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] {
                 j.ava->Tap("FriendMatchPanelCloseButton");
                 j.ava->Tap("FriendMatchButton");
                 RunBoth(
                     *j.ava, *j.bea, [] { return false; }, 0.3);
                 return j.ava->Shown(kFriendGrid + kBeaName + "/OnlineGo");
             }));
         }},
        {"invitation sent", false,
         [](Journey& j) {
             // The invitation comes while the invited player looks at their profile.
             ASSERT_TRUE(j.bea->Tap("ProfileButton")["ok"]);
             ASSERT_TRUE(j.bea->RunUntil([&] { return j.bea->Shown(kProfile + "SendRequestGo"); }));
             ASSERT_TRUE(j.ava->Tap(kFriendGrid + kBeaName)["ok"]);
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] { return j.bea->Shown("RequestMatchFriend"); }));
         }},
        {"invitation received, over the profile", true, [](Journey&) {}},
        {"searching", false,
         [](Journey& j) {
             ASSERT_TRUE(j.bea->Tap("RejectButton")["ok"]);
             ASSERT_TRUE(j.bea->Tap("PlayerInfoPanelCloseButton")["ok"]);
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] { return !j.ava->Shown("SearchMatchGo"); }));
             if (j.ava->Shown("FriendMatchPanel")) {
                 ASSERT_TRUE(j.ava->Tap("FriendMatchPanelCloseButton")["ok"]);
             }
             PickArena(*j.ava, kArena);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("SearchMatchGo"); }));
             j.ava->Send({{"cmd", "run"}, {"seconds", 0.3}});
         }},
        {"online match", false,
         [](Journey& j) {
             PickArena(*j.bea, kArena);
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] { return InMatch(*j.ava) && InMatch(*j.bea); }));
             ASSERT_TRUE(
                 RunBoth(*j.ava, *j.bea, [&] { return j.ava->State()["pawns"][0]["deviceId"] != ""; }));
             // The refused invitation's notice.
             LetNoticesGo(*j.ava);
         }},
        {"online match, rival's side", true, [](Journey&) {}},
        {"online match, chat bubbles", false,
         [](Journey& j) {
             for (GameProcess* game : {j.ava.get(), j.bea.get()}) {
                 ASSERT_TRUE(game->Tap("ChatButton")["ok"]);
                 ASSERT_TRUE(game->Tap("chat_hello")["ok"]);
             }
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] {
                 for (GameProcess* game : {j.ava.get(), j.bea.get()})
                     if (!game->Shown("PlayerChat") || !game->Shown("RivalChat")) return false;
                 return true;
             }));
             // A bubble takes no presses: over a control it would hide what the player presses.
             for (GameProcess* game : {j.ava.get(), j.bea.get()})
                 for (const char* bubble : {"PlayerChat", "RivalChat"})
                     for (const char* control : {"AddWallGo", "ChatButton"})
                         EXPECT_FALSE(PicturesMeet(*game, bubble, control)) << bubble << " over " << control;
         }},
        {"online match, chat bubbles, rival's side", true, [](Journey&) {}},
        {"online end, lost", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
             ASSERT_TRUE(j.ava->Tap("YesButton")["ok"]);
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] {
                 return !j.ava->State()["endPanel"].is_null() && !j.bea->State()["endPanel"].is_null();
             }));
             j.ava->Step(120);
             j.bea->Step(120);
         }},
        {"online end, won", true, [](Journey&) {}},
        {"match history", false,
         [](Journey& j) {
             // The loser goes back: the winner's gold would pass what an account holds.
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] { return j.ava->Tap("EndMatchOk")["ok"] == true; }));
             ASSERT_TRUE(RunBoth(*j.ava, *j.bea, [&] { return j.ava->Shown("HistoryButton"); }));
             ASSERT_TRUE(j.ava->Tap("HistoryButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] {
                 auto tree = j.ava->Send({{"cmd", "list"}, {"path", "LogGrid"}, {"depth", 1}})["tree"];
                 return tree.contains("children") && !tree["children"].empty();
             }));
         }},
        {"replay controls", false,
         [](Journey& j) {
             auto tree = j.ava->Send({{"cmd", "list"}, {"path", "LogGrid"}, {"depth", 1}})["tree"];
             ASSERT_TRUE(j.ava->Tap(tree["children"][0]["name"].get<std::string>())["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return InMatch(*j.ava) && j.ava->Shown("SpeedUp"); }));
         }},
        {"replay, the surrender after the moves", false,
         [](Journey& j) { ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("ReplaySurrenderGo"); })); }},
        {"replay end", false,
         [](Journey& j) { ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("EndReplay"); })); }},
        {"rate-us prompt", false,
         [](Journey& j) {
             j.ava->Quit();
             // Restarted on a phone market's build, so the gold packs later open the store sheet.
             ASSERT_TRUE(SetStanding(j.server, kAvaName, {{"win", 3}}));
             j.ava = std::make_unique<GameProcess>(
                 ArgsWith(j.server, j.avaDir.dataDir(), "market", {{"market", "CAFE_BAZAAR"}}),
                 j.avaDir.dataDir());
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("RateUsGo"); }));
             j.ava->Step(30);
         }},
        {"settings", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("RateUsGoCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("SettingButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MainGo/SettingPanel"); }));
         }},
        {"tutorial, goal", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("TutorialButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MainGo/TutorialGo/GoalPage"); }));
         }},
        {"tutorial, moves", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("GoalPageNextButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MovePage"); }));
         }},
        {"tutorial, walls", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("MovePageNextButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("WallPage"); }));
         }},
        {"tutorial, paths", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("WallPageNextButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("PathPage"); }));
         }},
        {"tutorial, clock", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("PathPageNextButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("ClockPage"); }));
         }},
        {"shop, gold", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("TutorialEndButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return !j.ava->Shown("TutorialGo"); }));
             ASSERT_TRUE(j.ava->Tap("ShopButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("CoinPage"); }));
             // The panel's components start at the next frame.
             j.ava->Step(2);
         }},
        {"shop, pawns", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("PieceTab")["ok"]);
             j.ava->Step(2);
         }},
        {"shop, purchase question", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("Mohre-Gold")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MainGo/ShopPanel/ShopVerifyPanel"); }));
         }},
        {"shop, walls", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("ShopVerifyCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("WallTab")["ok"]);
             j.ava->Step(2);
         }},
        {"avatar editor", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("AvatarTab")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MainGo/ShopPanel/AvatarPage"); }));
             j.ava->Step(2);
         }},
        {"avatar editor, hair", false, AvatarCategory("Hair")},
        {"avatar editor, eyebrows", false, AvatarCategory("Eyebrow")},
        {"avatar editor, eyes", false, AvatarCategory("Eye")},
        {"avatar editor, pupils", false, AvatarCategory("Pupil")},
        {"avatar editor, noses", false, AvatarCategory("Nose")},
        {"avatar editor, lips", false, AvatarCategory("Lips")},
        {"avatar editor, beards", false, AvatarCategory("Beard")},
        {"avatar editor, bodies", false, AvatarCategory("Body")},
        {"avatar editor, shirts", false, AvatarCategory("Shirt")},
        {"avatar editor, hats", false, AvatarCategory("Hat")},
        {"avatar editor, glasses", false, AvatarCategory("Glasses")},
        {"fortune wheel", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("ShopPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("FortuneButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("FortuneWheelPanel"); }));
             j.ava->Step(2);
         }},
        {"fortune wheel, paid spin", false,
         [](Journey& j) {
             // The free spin turns, pays and leaves the paid spin with its countdown.
             ASSERT_TRUE(j.ava->Tap("SpinButton")["ok"]);
             ASSERT_TRUE(StepUntil(
                 *j.ava, [&] { return j.ava->Shown("FortuneWheelPanel/TimerGo/TimeLabel"); }, 3600));
             j.ava->Step(2);
         }},
        {"free gold", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("FortuneWheelPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("FreeCoinButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("FreeCoinPanel"); }));
             j.ava->Step(2);
         }},
        {"advert playing", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("WatchButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("AdvertPanel"); }, 10));
         }},
        {"free gold, partly claimed", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("FreeCoins/FreeCoin0/ClaimGo"); }, 20));
             ASSERT_TRUE(j.ava->RunUntil([&] { return !j.ava->Shown("AdvertPanel"); }, 10));
             j.ava->Step(2);
         }},
        {"free gold, all claimed", false,
         [](Journey& j) {
             for (int i = 1; i < 3; ++i) {
                 ASSERT_TRUE(j.ava->Tap("WatchButton")["ok"]);
                 ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("AdvertPanel"); }, 10));
                 ASSERT_TRUE(j.ava->RunUntil(
                     [&] { return j.ava->Shown("FreeCoins/FreeCoin" + std::to_string(i) + "/ClaimGo"); },
                     20));
                 ASSERT_TRUE(j.ava->RunUntil([&] { return !j.ava->Shown("AdvertPanel"); }, 10));
             }
             j.ava->Step(2);
         }},
        {"store sheet", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("FreeCoinPanelCloseButton")["ok"]);
             ASSERT_TRUE(j.ava->Tap("ShopButton")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("CoinPage"); }));
             j.ava->Step(2);
             ASSERT_TRUE(j.ava->Tap("ShopCoin2")["ok"]);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("MainGo/StoreSheet"); }));
         }},
        {"lost-connection mark", false,
         [](Journey& j) {
             ASSERT_TRUE(j.ava->Tap("StoreCancelButton")["ok"]);
             j.ava->Quit();
             // Restarted where nothing answers on the match channel's address: a search cannot reach it.
             ASSERT_NE(j.noMatchChannel.port(), 0);
             j.ava = std::make_unique<GameProcess>(ArgsWith(j.server, j.avaDir.dataDir(), "no-match-channel",
                                                            {{"matchSocketUri", j.noMatchChannel.uri()}}),
                                                   j.avaDir.dataDir());
             WaitForMenu(*j.ava);
             // Each start asks again for a rating until the player gives one.
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("RateUsGo"); }));
             ASSERT_TRUE(j.ava->Tap("RateUsGoCloseButton")["ok"]);
             PickArena(*j.ava, kArena);
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("WifiGo"); }));
         }},
        {"error notice", false,
         [](Journey& j) {
             // The search gives up and says why.
             ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->Shown("ErrorPanelGo"); }, 30));
         }},
    };
    return screens;
}

// The offline screens, each on a fresh device that opens straight into a match.
struct OfflineScreen {
    const char* name;
    std::function<void(GameProcess&)> open;
};

const std::vector<OfflineScreen>& OfflineScreens() {
    static const std::vector<OfflineScreen> screens = {
        {"offline match", [](GameProcess& game) { game.Step(5); }},
        {"offline end, won", [](GameProcess& game) { PlayOffline(game, true); }},
        {"offline end, lost", [](GameProcess& game) { PlayOffline(game, false); }},
        {"offline wall mode, first time, with its hint",
         [](GameProcess& game) {
             game.Step(5);
             ASSERT_TRUE(game.Tap("RivalWallButtonOffline")["ok"]);
             game.Step(2);
             ASSERT_TRUE(game.Shown("WallHintGo"));
         }},
        {"offline wall mode, a drag from a wall point choosing its direction",
         [](GameProcess& game) {
             game.Step(5);
             ASSERT_TRUE(game.Tap("RivalWallButtonOffline")["ok"]);
             game.Step(2);
             const json at = game.Find("WallPoint_4_4")["object"]["position"];
             const float x = at[0], y = at[1];
             ASSERT_TRUE(game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"x", x}, {"y", y}})["ok"]);
             game.Step(1);
             ASSERT_TRUE(game.Send({{"cmd", "pointer"}, {"phase", "move"}, {"x", x + 70}, {"y", y}})["ok"]);
             game.Step(2);
             ASSERT_TRUE(game.Shown("WallPoint_4_4/Walls/Right/Highlight"));
         }},
        {"offline surrender question",
         [](GameProcess& game) {
             game.Step(5);
             ASSERT_TRUE(game.Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
             game.Step(2);
         }},
    };
    return screens;
}

std::string Listed(const std::vector<std::string>& findings) {
    std::string out;
    for (auto& f : findings) out += "  " + f + "\n";
    return out;
}

class E2eLayoutCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(E2eLayoutCheck, EveryScreenFitsTheScreenAndItsBoxes) {
    Journey j(GetParam());
    ASSERT_EQ(j.server.error(), "");
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        screen.open(j);
        ASSERT_FALSE(HasFatalFailure()) << "could not open " << screen.name;
        j.Check(screen.onBea ? *j.bea : *j.ava, screen.name);
    }
    for (const OfflineScreen& screen : OfflineScreens()) {
        SCOPED_TRACE(screen.name);
        Device dir(GetParam());
        GameProcess game({"--offline-match"}, dir.dataDir());
        screen.open(game);
        ASSERT_FALSE(HasFatalFailure()) << "could not open " << screen.name;
        j.Check(game, screen.name);
        EXPECT_EQ(game.Quit(), 0);
    }
    // A server that wants a newer client: the start stops at the update notice.
    {
        StallingServer newer({{"/config", {200, R"({"key":"minClientVersion","value":27})"}}});
        ASSERT_NE(newer.port(), 0);
        Device dir(GetParam());
        GameProcess game(ArgsWith(j.server, dir.dataDir(), "newer", {{"serverUri", newer.uri()}}),
                         dir.dataDir());
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("UpdateGo"); }));
        j.Check(game, "update notice");
        EXPECT_EQ(game.Quit(), 0);
    }
    j.server.Stop();
    // Without a server a first start ends at the server panel, which names the cause; a bad address
    // typed there is said in the same place.
    {
        Device dir(GetParam());
        GameProcess game(Args(j.server), dir.dataDir());
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ServerProblemPanel"); }));
        j.Check(game, "server panel");
        ASSERT_TRUE(game.Send(
            {{"cmd", "type"}, {"path", "ServerAddressInput"}, {"text", "192.168.1.20:8080"}})["ok"]);
        ASSERT_TRUE(game.Tap("ServerAddressButton")["ok"]);
        game.Step(2);
        j.Check(game, "server panel, bad address");
    }
    // A device that has signed in before is asked whether to play offline, and there the online parts
    // tell the player that they need the server.
    {
        j.ava->Quit();
        j.ava = std::make_unique<GameProcess>(Args(j.server), j.avaDir.dataDir());
        ASSERT_TRUE(j.ava->RunUntil([&] { return j.ava->State()["dialog"].is_object(); }));
        j.Check(*j.ava, "connection question, signed-in device");
        ASSERT_TRUE(j.ava->Tap("YesButton")["ok"]);
        WaitForMenu(*j.ava);
        ASSERT_TRUE(j.ava->Tap("ShopButton")["ok"]);
        ASSERT_TRUE(j.ava->Shown("ErrorPanelGo"));
        j.Check(*j.ava, "offline menu, error notice");
        LetNoticesGo(*j.ava);
        // The offline entry opens without a server, and so does a match against the computer.
        ASSERT_TRUE(j.ava->Tap("OfflineMatchButton")["ok"]);
        ASSERT_TRUE(j.ava->Shown("OfflineMatchPanel"));
        j.ava->Step(30);
        j.Check(*j.ava, "offline entry");
        ASSERT_TRUE(j.ava->Tap("HardButton")["ok"]);
        j.ava->Step(5);
        ASSERT_TRUE(InMatch(*j.ava));
        j.Check(*j.ava, "match against the computer");
    }
    EXPECT_TRUE(j.findings.empty()) << j.findings.size() << " findings in " << GetParam() << ":\n"
                                    << Listed(j.findings);
}

INSTANTIATE_TEST_SUITE_P(Languages, E2eLayoutCheck, ::testing::Values("Persian", "English"));

}  // namespace
