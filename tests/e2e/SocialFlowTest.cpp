/*
 * Runs one or two real games against a dev server and takes them through friend requests,
 * profiles, the inbox and the leaderboard. A test acts by tapping and typing into one game, then
 * steps the games until the effect shows, on the other player's screen where two are involved.
 * Players are registered first, since a request needs the receiver's tag, which is read from that
 * player's own profile. Inbox messages are posted through the server's admin listener and looked
 * for after the receiving game has been started again. The later tests cover the refusals: an
 * unknown tag, a lobby connection closed while idle, and a lobby that is down.
 */
#include "DevServerAdmin.h"
#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

// The prefixes end in a slash so that a child's name can be appended. Rows in the grids are named
// after what they show, a player or a message title, so kFriendGrid + "Bea" is Bea's row.
const std::string kProfile = "MainGo/PlayerInfoPanel/";
const std::string kInboxGrid = "MainGo/InboxPanel/InboxScrollView/InboxGrid/";
const std::string kBoardGrid = "MainGo/LeaderboardPanel/LeaderboardScrollView/LeaderboardGrid/";
const std::string kFriendGrid = "MainGo/FriendMatchPanel/FriendScrollView/FriendGrid/";

// Posts a message into a player's inbox through the dev server's admin listener; the HTTP status.
long PostToInbox(const DevServer& server, const nlohmann::json& message) {
    return PostToAdmin(server, "/admin/inbox", message);
}

// Gives the picture name of the first Sprite widget at the path, or an empty string when there is
// none, so a missing object fails a comparison with a real name.
std::string SpriteOf(GameProcess& game, const std::string& path) {
    auto found = game.Find(path);
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == "Sprite") return w.value("sprite", "");
    return "";
}

// Null stands for a missing sprite. Two missing ones compare equal, so the check that two rows
// differ in colour cannot pass on rows that were not found.
nlohmann::json SpriteColor(GameProcess& game, const std::string& path) {
    auto found = game.Find(path);
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == "Sprite") return w["color"];
    return nullptr;
}

// The player's own tag, read from their profile as a player would.
std::string OwnTag(GameProcess& game) {
    // EXPECT is used because ASSERT cannot return from a function that yields a string. If the
    // profile never loads, the caller gets whatever the label holds and checks the leading #
    // itself.
    EXPECT_TRUE(game.Tap("ProfileButton")["ok"]);
    EXPECT_TRUE(game.RunUntil([&] { return !game.Shown(kProfile + "LoadingGo"); }));
    std::string tag = game.Text(kProfile + "TagLabel");
    // Closing the panel puts the game back in the menu, where the callers' next taps are aimed.
    game.Tap("PlayerInfoPanelCloseButton");
    return tag;
}

TEST(E2eSocial, FriendsByTagProfilesInboxAndLeaderboard) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    TempDir avaDir;
    // Held by pointer because Ava's game is replaced later by a second process on the same
    // directory, which is how she signs in again.
    auto ava = std::make_unique<GameProcess>(Args(server), avaDir.dataDir());
    GameProcess bea(Args(server));
    Register(*ava, "Ava");
    Register(bea, "Bea");
    const std::string beaTag = OwnTag(bea);
    // The preference "user" is itself JSON stored as text, so it is parsed a second time. An
    // absent entry gives the ID 0.
    const auto avaId = nlohmann::json::parse(Preferences(*ava).value("user", "{}")).value("ID", 0u);
    const auto beaId = nlohmann::json::parse(Preferences(bea).value("user", "{}")).value("ID", 0u);
    ASSERT_TRUE(beaTag.starts_with("#")) << beaTag;
    // What the new account's inbox holds has been listed; closing the inbox hides its badge.
    ASSERT_TRUE(bea.Tap("InboxButton")["ok"]);
    ASSERT_TRUE(bea.Tap("InboxPanelCloseButton")["ok"]);
    EXPECT_FALSE(bea.Shown("InfoGo"));

    // Ava sends a request to Bea's tag from her own profile; the server's echo confirms it.
    ASSERT_TRUE(ava->Tap("ProfileButton")["ok"]);
    ASSERT_TRUE(ava->RunUntil([&] { return ava->Shown(kProfile + "SendRequestGo"); }));
    EXPECT_FALSE(ava->Shown(kProfile + "FriendRequest"));
    // "abc" lacks the leading # of a tag. The notice is expected right after the tap, without
    // waiting for an answer from the server.
    ASSERT_TRUE(
        ava->Send({{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", "abc"}})["ok"]);
    ASSERT_TRUE(ava->Tap(kProfile + "SendButton")["ok"]);
    EXPECT_TRUE(ava->Shown("ErrorPanelGo"));
    EXPECT_EQ(ava->Text("ErrorLabel"), Localized("ui_send_friend_request_invalid"));
    ASSERT_TRUE(ava->Send(
        {{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", beaTag}})["ok"]);
    ASSERT_TRUE(ava->Tap(kProfile + "SendButton")["ok"]);
    // Both games have to be stepped here: the echo must reach Ava and the request must reach Bea
    // before either check can hold.
    ASSERT_TRUE(RunBoth(*ava, bea, [&] { return ava->Shown("InfoPanelGo") && bea.Shown("InfoGo"); }));
    EXPECT_EQ(ava->Text("InfoLabel"), Localized("ui_main_add_friend"));
    EXPECT_TRUE(HasEvent(*ava, "friend:send:" + std::to_string(avaId) + ":Ava"));
    ASSERT_TRUE(ava->Tap("PlayerInfoPanelCloseButton")["ok"]);

    // Bea sees the request in her inbox and accepts it; both friend lists then hold the other.
    ASSERT_TRUE(bea.Tap("InboxButton")["ok"]);
    // A row with a request offers AcceptBtn and no ViewBtn; the posted message further down is
    // opened by its ViewBtn.
    ASSERT_TRUE(bea.Shown(kInboxGrid + "Ava/AcceptBtn"));
    EXPECT_FALSE(bea.Shown(kInboxGrid + "Ava/ViewBtn"));
    ASSERT_TRUE(bea.Tap(kInboxGrid + "Ava/AcceptBtn")["ok"]);
    // Accepting has three effects, which may arrive in different frames: each player enters the
    // other's list, and the request leaves Bea's inbox.
    ASSERT_TRUE(RunBoth(*ava, bea, [&] {
        return ava->Find(kFriendGrid + "Bea").value("ok", false) &&
               bea.Find(kFriendGrid + "Ava").value("ok", false) &&
               !bea.Find(kInboxGrid + "Ava").value("ok", false);
    }));
    EXPECT_TRUE(HasEvent(bea, "friend:accept:" + std::to_string(beaId) + ":Bea"));
    ASSERT_TRUE(bea.Tap("InboxPanelCloseButton")["ok"]);
    ASSERT_TRUE(ava->Tap("FriendMatchButton")["ok"]);
    EXPECT_TRUE(ava->Shown(kFriendGrid + "Bea"));
    ASSERT_TRUE(ava->Tap("FriendMatchPanelCloseButton")["ok"]);

    // Ava opens Bea's profile from the leaderboard, where her own row is pinned and tinted.
    ASSERT_TRUE(ava->Tap("LeaderboardButton")["ok"]);
    ASSERT_TRUE(ava->RunUntil([&] { return ava->Shown(kBoardGrid + "Bea"); }));
    // Bea stands second behind Ava, so her row carries rank 2 and the silver mark, while Ava's
    // pinned row has the gold one.
    EXPECT_EQ(ava->Text(kBoardGrid + "Bea/RankLabel"), "2");
    EXPECT_TRUE(ava->Shown(kBoardGrid + "Bea/SilverGo"));
    EXPECT_FALSE(ava->Shown(kBoardGrid + "Bea/GoldGo"));
    EXPECT_TRUE(ava->Shown("MyLeaderboard"));
    EXPECT_EQ(ava->Text("MyLeaderboard/NameLabel"), "Ava");
    EXPECT_TRUE(ava->Shown("MyLeaderboard/GoldGo"));
    EXPECT_NE(SpriteColor(*ava, "MyLeaderboard"), SpriteColor(*ava, kBoardGrid + "Bea"));
    ASSERT_TRUE(ava->Tap(kBoardGrid + "Bea")["ok"]);
    // The panel opens before its data is there; reading the labels earlier could find the values
    // of the profile shown before.
    ASSERT_TRUE(ava->RunUntil([&] { return !ava->Shown(kProfile + "LoadingGo"); }));
    EXPECT_EQ(ava->Text(kProfile + "NameLabel"), "Bea");
    EXPECT_EQ(ava->Text(kProfile + "TagLabel"), beaTag);
    std::string levelOne = Localized("ui_main_user_level");
    // The expected text is built from the game's own translation by putting the level in place of
    // the three characters {0}.
    levelOne.replace(levelOne.find("{0}"), 3, "1");
    EXPECT_EQ(ava->Text(kProfile + "LevelLabel"), levelOne);
    EXPECT_EQ(ava->Text(kProfile + "StatsGo/WinLabel"), "0");
    EXPECT_EQ(SpriteOf(*ava, kProfile + "StatsGo/PieceSprite"), "Mohre-Idle");
    EXPECT_EQ(SpriteOf(*ava, kProfile + "StatsGo/WallSprite"), "Wall-IDle");
    // For a friend the profile offers an invitation to play; the tag field belongs to the player's
    // own profile, and the request button is hidden.
    EXPECT_FALSE(ava->Shown(kProfile + "FriendRequest")) << "not offered to a friend";
    EXPECT_TRUE(ava->Shown(kProfile + "FriendGo/FriendsLabel"));
    EXPECT_TRUE(ava->Shown(kProfile + "FriendGo/InviteButton"));
    EXPECT_FALSE(ava->Shown(kProfile + "SendRequestGo"));
    ASSERT_TRUE(ava->Tap("PlayerInfoPanelCloseButton")["ok"]);

    // A request to a friend's tag is refused, and the notice says why.
    ASSERT_TRUE(ava->Tap("ProfileButton")["ok"]);
    ASSERT_TRUE(ava->RunUntil([&] { return ava->Shown(kProfile + "SendRequestGo"); }));
    ASSERT_TRUE(ava->Send(
        {{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", beaTag}})["ok"]);
    ASSERT_TRUE(ava->Tap(kProfile + "SendButton")["ok"]);
    std::string already = Localized("ui_friend_request_already_friends");
    already.replace(already.find("{0}"), 3, beaTag);
    // The error panel was already used for the invalid tag, so its being shown is not proof
    // enough. The wait also compares the text, so the earlier notice cannot satisfy it.
    EXPECT_TRUE(
        ava->RunUntil([&] { return ava->Shown("ErrorPanelGo") && ava->Text("ErrorLabel") == already; }));

    // A message posted to Ava's inbox shows at her next sign-in, with the badge, and opens.
    EXPECT_EQ(PostToInbox(server, {{"userId", avaId},
                                   {"title", "Cup"},
                                   {"message", "The cup starts today."},
                                   {"url", "https://example.org/cup"}}),
              200);
    // A tag that belongs to nobody is answered with 404.
    EXPECT_EQ(PostToInbox(server, {{"tag", "#NOBODY"}, {"title", "x"}, {"message", "y"}}), 404);
    // The old game must have ended before the next line: the new process is started before the
    // pointer lets go of the old one, and both use the same directory.
    EXPECT_EQ(ava->Quit(), 0);
    ava = std::make_unique<GameProcess>(Args(server), avaDir.dataDir());
    WaitForMenu(*ava);
    EXPECT_TRUE(ava->Shown("InfoGo"));
    ASSERT_TRUE(ava->Tap("InboxButton")["ok"]);
    // The message's title is also the name of its row, so "Cup" finds it.
    ASSERT_TRUE(ava->Tap(kInboxGrid + "Cup/ViewBtn")["ok"]);
    EXPECT_TRUE(ava->Shown("MessagePanel"));
    EXPECT_EQ(ava->Text("MessageTitleLabel"), "Cup");
    EXPECT_EQ(ava->Text("MessageLabel"), "The cup starts today.");
    EXPECT_TRUE(ava->Shown("MoreBtn"));

    EXPECT_EQ(ava->Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// "#NOBODY" has the form of a tag, so it passes the check that stops "abc" and is refused by the
// server. The notice therefore has to be waited for.
TEST(E2eSocial, ARequestToAnUnknownTagIsRefusedWithANoticeAndTheGameGoesOn) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Zuz");
    ASSERT_TRUE(game.Tap("ProfileButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown(kProfile + "SendRequestGo"); }));
    ASSERT_TRUE(game.Send(
        {{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", "#NOBODY"}})["ok"]);
    ASSERT_TRUE(game.Tap(kProfile + "SendButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("ErrorPanelGo"); }));
    std::string unknown = Localized("ui_friend_request_unknown_tag");
    EXPECT_EQ(game.Text("ErrorLabel"), unknown.replace(unknown.find("{0}"), 3, "#NOBODY"));
    EXPECT_FALSE(game.Shown("InfoPanelGo"));
    ASSERT_TRUE(game.Tap("PlayerInfoPanelCloseButton")["ok"]);
    // Closing the panel after the refusal shows that the game still reacts to input.
    EXPECT_FALSE(game.Shown("PlayerInfoPanel"));
    EXPECT_EQ(game.Quit(), 0);
}

// A message longer than its frame scrolls under a drag, and the back key closes it before the inbox.
TEST(E2eSocial, ALongMessageScrollsAndTheBackKeyClosesItFirst) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    TempDir dir;
    auto game = std::make_unique<GameProcess>(Args(server), dir.dataDir());
    Register(*game, "Zuz");
    const auto id = nlohmann::json::parse(Preferences(*game).value("user", "{}")).value("ID", 0u);
    std::string text;
    for (int line = 0; line < 20; ++line) text += "Line " + std::to_string(line) + " of a long message.\n";
    // Twenty short lines are followed by 3000 characters without a space, so the text is too long
    // for its frame and its last part offers no word break.
    text += std::string(3000, 'x');
    // The title is 128 characters long, and the row is found by that whole title below.
    ASSERT_EQ(PostToInbox(server, {{"userId", id}, {"title", std::string(128, 'T')}, {"message", text}}),
              200);
    EXPECT_EQ(game->Quit(), 0);
    game = std::make_unique<GameProcess>(Args(server), dir.dataDir());
    WaitForMenu(*game);
    ASSERT_TRUE(game->Tap("InboxButton")["ok"]);
    ASSERT_TRUE(game->Tap(kInboxGrid + std::string(128, 'T') + "/ViewBtn")["ok"]);
    ASSERT_TRUE(game->Shown("MessagePanel"));

    // Reads the vertical offset of the message's scroll view. Without such a widget it returns -1,
    // which fails both the check for 0 and the check for more than 100.
    auto scrolled = [&] {
        const auto found = game->Find("MessageScrollView");
        for (const auto& w : found["object"]["widgets"])
            if (w.value("type", "") == "ScrollView") return w["offset"][1].get<double>();
        return -1.0;
    };
    EXPECT_EQ(scrolled(), 0) << "the text starts at its top";
    const auto view = game->Find("MessageScrollView")["object"]["position"];
    // The drag runs from 200 below the view's position to 200 above it, 400 in all. The check asks
    // for an offset over 100 and not for an exact distance.
    ASSERT_TRUE(game->Send({{"cmd", "drag"},
                            {"from", {view[0], view[1].get<double>() - 200}},
                            {"to", {view[0], view[1].get<double>() + 200}}})["ok"]);
    EXPECT_GT(scrolled(), 100) << "the text moved up under the drag";

    // The message lies over the inbox. The first back key must close the message alone, and the
    // second one the inbox.
    ASSERT_TRUE(game->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    EXPECT_FALSE(game->Shown("MessagePanel"));
    EXPECT_TRUE(game->Shown("InboxPanel"));
    ASSERT_TRUE(game->Send({{"cmd", "key"}, {"name", "back"}})["ok"]);
    EXPECT_FALSE(game->Shown("InboxPanel"));
    EXPECT_EQ(game->Quit(), 0);
}

// The lobby closes a connection that names no player. A new device that stays on the registration panel
// past that close is still announced once it has registered: it receives a friend request by its tag and
// its acceptance reaches the sender.
TEST(E2eSocial, ADeviceThatRegistersAfterTheLobbyClosedItsIdleConnectionIsReachable) {
    auto options = Options();
    // With one second to name a player, the lobby closes Ava's connection soon after her
    // registration panel appears.
    options.server["identifySeconds"] = 1;
    DevServer server(options);
    ASSERT_EQ(server.error(), "");
    GameProcess bea(Args(server));
    Register(bea, "Bea");
    GameProcess ava(Args(server), "", true);
    ASSERT_TRUE(ava.RunUntil([&] { return ava.Shown("RegisterPanel"); }));
    // Waiting for the disconnect in the log fixes the order. Registering earlier could use the
    // first connection, and the case would not be tested.
    ASSERT_TRUE(
        ava.RunUntil([&] { return ava.LogText().find("io server disconnect") != std::string::npos; }));
    Register(ava, "Ava");
    const std::string avaTag = OwnTag(ava);
    ASSERT_TRUE(avaTag.starts_with("#")) << avaTag;

    ASSERT_TRUE(bea.Tap("ProfileButton")["ok"]);
    ASSERT_TRUE(bea.RunUntil([&] { return bea.Shown(kProfile + "SendRequestGo"); }));
    ASSERT_TRUE(
        bea.Send({{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", avaTag}})["ok"]);
    ASSERT_TRUE(bea.Tap(kProfile + "SendButton")["ok"]);
    // Ava's badge proves that the lobby knows her new connection; Bea's notice proves that the
    // request was taken.
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return bea.Shown("InfoPanelGo") && ava.Shown("InfoGo"); }));
    ASSERT_TRUE(ava.Tap("InboxButton")["ok"]);
    ASSERT_TRUE(ava.Tap(kInboxGrid + "Bea/AcceptBtn")["ok"]);
    // The acceptance travels the other way, from Ava to Bea, so both lists are checked.
    EXPECT_TRUE(RunBoth(ava, bea, [&] {
        return ava.Find(kFriendGrid + "Bea").value("ok", false) &&
               bea.Find(kFriendGrid + "Ava").value("ok", false);
    }));
    EXPECT_EQ(ava.Quit(), 0);
    EXPECT_EQ(bea.Quit(), 0);
}

// A friend request made while the lobby is unreachable says that it was not sent.
TEST(E2eSocial, AFriendRequestWhileTheLobbyIsDownShowsTheFailureNotice) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server), "", true);
    Register(game, "Zuz");
    ASSERT_TRUE(game.Tap("ProfileButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown(kProfile + "SendRequestGo"); }));
    // The profile is opened while the server still runs, because its request field has to be
    // loaded first.
    server.Stop();
    // The game must have noticed the loss before the request is sent, or it would still count the
    // lobby as connected.
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.LogText().find("Realtime lobby channel disconnect") != std::string::npos; }));
    ASSERT_TRUE(game.Send(
        {{"cmd", "type"}, {"path", kProfile + "SendRequestGo/InputField"}, {"text", "#NOBODY"}})["ok"]);
    ASSERT_TRUE(game.Tap(kProfile + "SendButton")["ok"]);
    // Nothing can answer now, so the notice must come from the game itself, directly after the
    // tap. It speaks of the lobby and not of the unknown tag.
    EXPECT_TRUE(game.Shown("ErrorPanelGo"));
    EXPECT_EQ(game.Text("ErrorLabel"), Localized("dialog_lobby_not_sent"));
    EXPECT_FALSE(game.Shown("InfoPanelGo"));
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
