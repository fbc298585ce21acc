/*
 * Drives the social side of the main menu through its scene objects: profiles, inbox, leaderboard,
 * friend list and the notices for lobby events. The fixture signs a player in and puts the lobby
 * socket on a fake link, while web requests wait in the fixture's transport until a test answers
 * them. A test taps an object or plays a server event, lets frames run, then reads labels,
 * visibility and the packets sent. Reading the packets also empties the link, so tests drain it
 * before an action whose packets they compare. The inbox, asset catalogue and URL handler are
 * global and are reset after each test.
 */
#include <set>

#include "AnalyticsCapture.h"
#include "Fakes.h"
#include "MenuFixture.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "menus/PlayerInfoManager.h"
#include "menus/RequestMatchFriend.h"
#include "platform/Clipboard.h"

namespace {

using Strings = std::vector<std::string>;
// Ends in a slash so that part names can follow directly. The two grid paths below do not, as they
// are also looked up themselves; row paths add "/" and the row's name.
const std::string kProfile = "MainGo/PlayerInfoPanel/";
const std::string kInboxGrid = "MainGo/InboxPanel/InboxScrollView/InboxGrid";
const std::string kBoardGrid = "MainGo/LeaderboardPanel/LeaderboardScrollView/LeaderboardGrid";

// The signed-in menu with its lobby channel on a fake link, so that the test sees what the lobby sends
// and can play the lobby server's events.
class Social : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        // The fake environment has to be in place before the frame that opens the lobby
        // connection. That step creates the link which env->Last() then returns, and the handshake
        // is delivered by the step after it.
        env = std::make_shared<socketio::fake::FakeEnvironment>();
        RealtimeMainManager::Instance()->socketEnvironment = env;
        Step();
        link = &env->Last();
        link->Handshake();
        Step();
        // The tests count on this user being id 7, "Zuz", with the tag "#TAG7", and on Ava (3)
        // being the one friend.
        auto user = SomeUser();
        user.userFriends = {{3, "Ava"}};
        SignIn(user);
        Step();
        // Discards whatever signing in sent, so that the first Lobby() of a test holds nothing
        // from the setup.
        Lobby();
    }
    void TearDown() override {
        GameConstant::Inboxes.clear();
        GameConstant::Assets.clear();
        Application::openUrlHandler = nullptr;
        MenuFixture::TearDown();
        // Runs what was posted while the menu was torn down. The fixture's own pointer keeps the
        // environment alive until then.
        env->RunPosted();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Posted work runs before the frame, so that the frame sees incoming events, and again
            // after it, so that what the frame posted is done when Step returns.
            env->RunPosted();
            Frames(1);
            env->RunPosted();
        }
    }
    // The lobby events sent since the last call, as "name <argument JSON>".
    Strings Lobby() {
        // Packets may still be queued as posted work; without this they would turn up in a later
        // call.
        env->RunPosted();
        Strings events;
        for (const auto& frame : link->TakeSent()) {
            // "42" marks a Socket.IO event: Engine.IO message 4, packet type 2. Other frames, such
            // as pings and handshakes, are skipped. For example, 42["check",{"userId":7}] becomes
            // the text check {"userId":7}.
            if (frame.rfind("42", 0) != 0) continue;
            // The ordered variant keeps the keys as they were sent. The plain json type would sort
            // them, and the exact comparisons in the tests would then see a different text.
            auto packet = nlohmann::ordered_json::parse(frame.substr(2));
            std::string text = packet.at(0).get<std::string>();
            for (size_t i = 1; i < packet.size(); ++i) text += " " + packet[i].dump();
            events.push_back(text);
        }
        return events;
    }
    // Wraps the event in the frame format that Lobby() unwraps and steps once, so its effects can
    // be checked on return. The argument must be valid JSON, as parse throws otherwise.
    void LobbyEmits(const std::string& event, const std::string& argument) {
        link->Receive("42" + nlohmann::json::array({event, nlohmann::json::parse(argument)}).dump());
        Step();
    }
    void Tap(const std::string& path) {
        auto* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        // A hidden object cannot be tapped by a player, so it fails here instead of being clicked.
        // ASSERT leaves this helper only; the calling test carries on.
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        // The click goes to the components of this very object, not to its parents or children, so
        // the path must name the object that handles it.
        for (auto& c : o->components()) c->OnClick();
    }
    // Answers the pending request, which must go to path with the given body.
    void Expect(const std::string& path, const std::string& body, std::int64_t status,
                const std::string& reply) {
        // Stops before transport->Last() is read when no request waits. A wrong path or body is
        // reported, but the request is still answered so that the test can go on.
        ASSERT_TRUE(Pending()) << path;
        EXPECT_EQ(LastPath(), path);
        EXPECT_EQ(transport->Last().body, body);
        Answer(status, reply);
    }
    static Models::UserInfo Info(std::uint32_t id, const std::string& name, const std::string& tag) {
        Models::UserInfo info;
        info.ID = id;
        info.name = name;
        info.tag = tag;
        // These values are tied to the profile test: 450 xp is expected to show as level 3, piece
        // 2 is in that test's catalogue and wall 99 is not.
        info.xp = 450;
        info.win = 12;
        info.lose = 5;
        info.pieceId = 2;
        info.wallId = 99;
        return info;
    }
    // The names of the grid's shown rows, in the order they stand.
    std::vector<std::string> Rows(const std::string& grid) const {
        std::vector<SceneObject*> shown;
        for (auto* o : Find(grid)->children())
            if (o->activeSelf()) shown.push_back(o);
        // Child order need not be the order on screen once a scrolled list reuses its rows, so
        // they are sorted by height, topmost first. Rows at equal height keep their child order.
        std::stable_sort(shown.begin(), shown.end(), [](SceneObject* a, SceneObject* b) {
            return a->transform.localPosition.y > b->transform.localPosition.y;
        });
        std::vector<std::string> names;
        for (auto* o : shown) names.push_back(o->name);
        return names;
    }
    PlayerInfoManager& Profile() { return *PlayerInfoManager::Instance(); }
    // A leaderboard row's tint: the sprite of the row's own object.
    static Color Tint(const LeaderboardObject& row) { return row.gameObject().GetComponent<Sprite>()->color; }

    // Shared with the realtime manager, and kept here so that it can still run posted work after
    // the menu is gone.
    std::shared_ptr<socketio::fake::FakeEnvironment> env;
    // Borrowed from env and set in SetUp; it still points to this first link after a failure.
    socketio::fake::FakeLink* link = nullptr;
};

TEST_F(Social, ProfileShowsThePlayerAndOffersTheFriendControlsThatFit) {
    // Piece 2 resolves to "Mohre-Gold". Wall 99 has no entry, which is how the check on WallSprite
    // gets a skin the catalogue lacks.
    GameConstant::Assets = {{1, AssetType::PIECE, 0, "Mohre-Idle"}, {2, AssetType::PIECE, 500, "Mohre-Gold"}};
    struct Case {
        const char* what;
        std::uint32_t id;
        std::vector<Models::Inbox> inbox;
        bool requestButton, tagArea, friends = false;
    };
    // The controls depend on whose profile it is: the player's own shows the tag area, a friend's
    // shows the friend mark, and anyone else's shows the request button unless the inbox holds a
    // friend request from that same user id. The fourth case has a request from user 4 while user
    // 9 is shown, so the button stays.
    const Case cases[] = {
        {"another player", 9, {}, true, false},
        {"a friend", 3, {}, false, false, true},
        {"a player whose request waits in the inbox",
         9,
         {{"Bea", "#B", "", InboxType::FRIEND_REQUEST, 9}},
         false,
         false},
        {"a request from someone else does not count",
         9,
         {{"Cyd", "#C", "", InboxType::FRIEND_REQUEST, 4}},
         true,
         false},
        {"the player", 7, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set before Profile().Set, as the pending request is judged against this list.
        GameConstant::Inboxes = c.inbox;
        Profile().Set(c.id);
        EXPECT_TRUE(Shown("PlayerInfoPanel"));
        // The loading mark stands from the moment of the request until the answer, so it is
        // checked on both sides of Expect.
        EXPECT_TRUE(Shown(kProfile + "LoadingGo"));
        Expect("/user/info", R"({"userId":)" + std::to_string(c.id) + "}", 200,
               Models::Write(Info(c.id, c.id == 7 ? "Zuz" : "Bea", c.id == 7 ? "#TAG7" : "#BEA9")));
        EXPECT_FALSE(Shown(kProfile + "LoadingGo"));
        EXPECT_EQ(Text(kProfile + "NameLabel"), c.id == 7 ? "Zuz" : "Bea");
        EXPECT_EQ(Text(kProfile + "LevelLabel"), Localization::Format("ui_main_user_level", 3));
        EXPECT_EQ(Text(kProfile + "StatsGo/WinLabel"), "12");
        EXPECT_EQ(Text(kProfile + "StatsGo/LoseLabel"), "5");
        EXPECT_EQ(Find(kProfile + "StatsGo/PieceSprite")->GetComponent<Sprite>()->spriteName, "Mohre-Gold");
        EXPECT_EQ(Find(kProfile + "StatsGo/WallSprite")->GetComponent<Sprite>()->spriteName, "Wall-IDle")
            << "a skin the catalogue lacks leaves the picture";
        EXPECT_EQ(Shown(kProfile + "FriendRequest"), c.requestButton);
        EXPECT_EQ(Shown(kProfile + "SendRequestGo"), c.tagArea);
        EXPECT_EQ(Shown(kProfile + "FriendGo"), c.friends) << "says that they are friends";
        if (c.requestButton) {
            Tap(kProfile + "FriendRequest");
            // The request names the tag from the server's answer, "#BEA9", not the user id that
            // opened the profile.
            EXPECT_EQ(Lobby(), Strings{R"(addFriendRequest {"friendTag":"#BEA9"})"});
        }
    }
}

TEST_F(Social, AFriendsProfileInvitesToAFriendMatch) {
    Profile().Set(3);
    Expect("/user/info", R"({"userId":3})", 200, Models::Write(Info(3, "Ava", "#AVA3")));
    // Empties the link so that the next call returns what the invite button sends and nothing
    // else.
    Lobby();
    Tap(kProfile + "FriendGo/InviteButton");
    // The match is named after the inviter: user 7 gives "friend_7". The friend's id and the name
    // in the waiting label come from the profile shown.
    EXPECT_EQ(Lobby(),
              Strings{R"(startMatch {"userId":7,"userName":"Zuz","friendId":3,"matchName":"friend_7"})"});
    EXPECT_TRUE(Shown("SearchMatchGo"));
    EXPECT_EQ(Text("SearchLabel"), Localization::Format("ui_waiting_for_friend", "Ava"));
    EXPECT_FALSE(Shown("PlayerInfoPanel")) << "the profile makes way for the wait";
}

TEST_F(Social, ProfileFailureKeepsTheLoadingMarkAndOnlyTheLatestReplyIsShown) {
    Tap("ProfileButton");
    // The failed answer leaves the panel open with its loading mark, and closing it by hand still
    // works.
    Expect("/user/info", R"({"userId":7})", 404, "");
    EXPECT_TRUE(Shown(kProfile + "LoadingGo"));
    Tap("PlayerInfoPanelCloseButton");
    EXPECT_FALSE(Shown("PlayerInfoPanel"));

    // Leaves two requests open at once, to be answered in reverse order.
    Profile().Set(5);
    Profile().Set(6);
    // Without an index, Reply answers the latest request, the one for user 6.
    transport->Reply(200, Models::Write(Info(6, "Six", "#SIX")));
    Frames(1);
    // The index picks the request before the last, the one for user 5. Its answer arrives after
    // the newer one and must not replace the name "Six".
    transport->Reply(200, Models::Write(Info(5, "Five", "#FIVE")), transport->sent.size() - 2);
    Frames(1);
    EXPECT_EQ(Text(kProfile + "NameLabel"), "Six") << "the slower, earlier reply is dropped";
}

TEST_F(Social, ProfileEmptiesTheFigureBeforeDrawingTheWornItems) {
    // Both hooks write into one list, so it records the order across them: a slot cleared adds its
    // type's number, an item drawn adds its name. Drawing before clearing would put names in front
    // of numbers.
    Strings calls;
    Profile().clearAvatarSlot = [&](AvatarContentType t) {
        calls.push_back(std::to_string(static_cast<int>(t)));
    };
    Profile().drawAvatar = [&](const std::vector<Models::UserAvatar>& worn) {
        for (const auto& a : worn) calls.push_back(a.name);
    };
    auto info = Info(9, "Bea", "#B");
    Profile().Set(9);
    Expect("/user/info", R"({"userId":9})", 200, Models::Write(info));
    // The order of the numbers is checked too, not just that each slot appears.
    EXPECT_EQ(calls, (Strings{"0", "6", "3", "10", "1", "7", "4", "2", "9", "5"}))
        << "no items: ten slots cleared";
    calls.clear();
    // The items differ in their last field: hat_01 has true and is drawn, hair_02 has false and is
    // not. The ten slots are still cleared first.
    info.avatarItems = {{1, AvatarContentType::HAT, "hat_01", "FF0000", true},
                        {2, AvatarContentType::HAIR, "hair_02", "000000", false}};
    Profile().Set(9);
    Expect("/user/info", R"({"userId":9})", 200, Models::Write(info));
    EXPECT_EQ(calls, (Strings{"0", "6", "3", "10", "1", "7", "4", "2", "9", "5", "hat_01"}));
}

TEST_F(Social, FriendRequestByTag) {
    const AnalyticsCapture capture("social");
    struct Case {
        const char* typed;
        bool invalid;
        Strings sent;
    };
    // There are three outcomes. "abc" and the empty text bring up the error; the player's own tag
    // is neither an error nor sent; another well-formed tag is sent as typed.
    const Case cases[] = {
        {"abc", true, {}},
        {"", true, {}},
        {"#TAG7", false, {}},
        {"#K7Q2MXD", false, {R"(addFriendRequest {"friendTag":"#K7Q2MXD"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The panel would stay up from the case before, so it is hidden to make sure that what is
        // seen belongs to this case.
        SetShown(Find("ErrorPanelGo"), false);
        Find("SendRequestGo/InputField")->GetComponent<InputField>()->SetText(c.typed);
        Profile().SendRequest();
        Step();
        EXPECT_EQ(Shown("ErrorPanelGo"), c.invalid);
        if (c.invalid) {
            EXPECT_EQ(Text("ErrorLabel"), Localization::Get("ui_send_friend_request_invalid"));
        }
        EXPECT_EQ(Lobby(), c.sent);
    }
    // One event over four attempts: the two invalid tags and the player's own tag are not counted,
    // and the event carries the sender's id and name.
    EXPECT_EQ(capture.Events(), Strings{"friend:send:7:Zuz"});
}

TEST_F(Social, CopyPutsTheTagOnTheClipboardAndSaysSo) {
    Profile().Set(7);
    Expect("/user/info", R"({"userId":7})", 200, Models::Write(Info(7, "Zuz", "#TAG7")));
    // The tag copied is the one in the server's answer.
    Tap(kProfile + "CopyButton");
    EXPECT_EQ(Clipboard::GetText(), "#TAG7");
    EXPECT_TRUE(Shown("InfoPanelGo"));
    EXPECT_EQ(Text("InfoLabel"), Localization::Get("dialog_copy_clipboard"));
}

TEST_F(Social, InboxBadgeFollowsTheStoredCountAndFriendRequests) {
    const Models::Inbox plain{"Hi", "Text", "", InboxType::DEFAULT, 0};
    const Models::Inbox request{"Bea", "#B", "", InboxType::FRIEND_REQUEST, 9};
    struct Case {
        const char* what;
        int stored;
        std::vector<Models::Inbox> inbox;
        bool badge;
        int storedAfter;
    };
    // The badge shows when there are more entries than the stored count, or when any entry is a
    // friend request. Storing 3 and setting 4 shows it; storing 5 and setting 2 shows it only
    // because one of the two is a request. In each case the stored count becomes the new size,
    // also when it shrinks.
    const Case cases[] = {
        {"as many as last time", 3, {plain, plain, plain}, false, 3},
        {"one more", 3, {plain, plain, plain, plain}, true, 4},
        {"fewer", 3, {plain}, false, 1},
        {"a friend request", 5, {plain, request}, true, 2},
    };
    std::vector<Models::Inbox> longer{request};
    longer.insert(longer.end(), 500, plain);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden first, so that a badge seen afterwards was put up by this Set().
        SetShown(Find("InfoGo"), false);
        Preferences::SetInt("inbox", c.stored);
        GameConstant::Inboxes = c.inbox;
        InboxManager::Instance()->Set();
        EXPECT_EQ(Shown("InfoGo"), c.badge);
        EXPECT_EQ(Preferences::GetInt("inbox"), c.storedAfter);
        EXPECT_EQ(Rows(kInboxGrid).size(), c.inbox.size());
    }
    // The last case left the badge showing; opening the inbox keeps it and closing takes it away.
    Tap("InboxButton");
    Step();
    EXPECT_TRUE(Shown("InfoGo"));
    Tap("InboxPanelCloseButton");
    EXPECT_FALSE(Shown("InfoGo")) << "closing the inbox hides the badge";

    // A request far from the rows shown is still reached by scrolling: it calls for the badge too.
    SetShown(Find("InfoGo"), false);
    // The stored count equals the 501 entries, so the count alone would leave the badge hidden and
    // the request has to be what shows it.
    Preferences::SetInt("inbox", static_cast<int>(longer.size()));
    GameConstant::Inboxes = longer;
    InboxManager::Instance()->Set();
    EXPECT_TRUE(Shown("InfoGo"));
}

TEST_F(Social, InboxRowsOpenMessagesOnlyWithWebLinksAndAcceptRequests) {
    Strings opened;
    // Records the address in place of a browser. TearDown removes the handler, which refers to
    // this test's local list.
    Application::openUrlHandler = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // One entry for each way a row can behave: no link, a web link, an address with another
    // scheme, and a friend request. "Trap" has the URL type but must be shown like a plain
    // message.
    GameConstant::Inboxes = {{"Hello", "Plain text", "", InboxType::DEFAULT, 0},
                             {"News", "Read on", "https://example.org/n", InboxType::URL, 0},
                             {"Trap", "Bad link", "javascript:alert(1)", InboxType::URL, 0},
                             {"Bea", "#B", "", InboxType::FRIEND_REQUEST, 9}};
    Tap("InboxButton");
    Step();
    EXPECT_EQ(Rows(kInboxGrid), (Strings{"Hello", "News", "Trap", "Bea"}));
    struct Case {
        const char* row;
        bool link;
    };
    for (Case c : {Case{"Hello", false}, Case{"News", true}, Case{"Trap", false}}) {
        SCOPED_TRACE(c.row);
        const std::string row = kInboxGrid + "/" + c.row;
        EXPECT_FALSE(Shown(row + "/AcceptBtn"));
        EXPECT_EQ(Text(row + "/TitleLabel"), c.row);
        Tap(row + "/ViewBtn");
        EXPECT_TRUE(Shown("MessagePanel"));
        EXPECT_EQ(Text("MessageTitleLabel"), c.row);
        EXPECT_EQ(Shown("MoreBtn"), c.link);
        // A lone Close stands in the middle of the frame, a pair either side of it.
        const float middle = Find("MessageFrame")->transform.localPosition.x;
        // Read anew for each message, because the button moves depending on whether MoreBtn stands
        // beside it.
        const float close = Find("MessagePanelCloseButton")->transform.localPosition.x;
        // Two buttons at equal distances from the middle have x values that add up to twice the
        // middle: around x = 10, buttons at 4 and 16 add up to 20.
        if (c.link)
            EXPECT_FLOAT_EQ(close + Find("MoreBtn")->transform.localPosition.x, 2 * middle);
        else
            EXPECT_FLOAT_EQ(close, middle);
        if (c.link) Tap("MoreBtn");
        // Closed before the next row is opened, so each message starts from a closed panel.
        Tap("MessagePanelCloseButton");
    }
    EXPECT_EQ(opened, Strings{"https://example.org/n"});

    const std::string request = kInboxGrid + "/Bea";
    EXPECT_FALSE(Shown(request + "/ViewBtn"));
    EXPECT_EQ(Text(request + "/TitleLabel"), Localization::Format("ui_main_inbox_friend_request", "Bea"));
    Lobby();
    Tap(request + "/AcceptBtn");
    // The accepting player is playerOneId and the sender, taken from the entry's friendId, is
    // playerTwoId.
    EXPECT_EQ(Lobby(), Strings{R"(acceptFriendRequest {"playerOneId":7,"playerTwoId":9})"});
    EXPECT_TRUE(Find(request)) << "the row stays until the inbox is reloaded";
    // On a request row the title is itself a button: it opens the sender's profile, again by
    // friendId.
    Tap(request + "/TitleLabel");
    EXPECT_EQ(LastPath(), "/user/info");
    EXPECT_EQ(transport->Last().body, R"({"userId":9})");
}

TEST_F(Social, TheBackKeyClosesAnOpenMessageBeforeTheInbox) {
    GameConstant::Inboxes = {{"Hello", "Plain text", "", InboxType::DEFAULT, 0}};
    Tap("InboxButton");
    Step();
    Tap(kInboxGrid + "/Hello/ViewBtn");
    ASSERT_TRUE(Shown("MessagePanel"));
    // Each press closes one layer, the topmost. Were the inbox closed first, the message would be
    // left without the panel it came from.
    Input::Back();
    EXPECT_FALSE(Shown("MessagePanel"));
    EXPECT_TRUE(Shown("InboxPanel"));
    Input::Back();
    EXPECT_FALSE(Shown("InboxPanel"));
}

TEST_F(Social, AFriendRequestRowFollowsALanguageSwitch) {
    GameConstant::Inboxes = {{"Bea", "#B", "", InboxType::FRIEND_REQUEST, 9}};
    Tap("InboxButton");
    Step();
    const std::string title = kInboxGrid + "/Bea/TitleLabel";
    // The label is read right after the switch, with no frame between, so the row must rebuild its
    // text when the language changes. English comes last, so Persian does not outlast the loop.
    for (const char* language : {"Persian", "English"}) {
        SCOPED_TRACE(language);
        Localization::SetLanguage(language);
        EXPECT_EQ(Text(title), Localization::Format("ui_main_inbox_friend_request", "Bea"));
    }
}

TEST_F(Social, ScrolledInboxRowsShowAndActOnTheirOwnEntries) {
    // Every fifth entry a friend request from user 100 + i; titles name their entry.
    GameConstant::Inboxes.clear();
    // Entry 10 is "r10", a request from user 110; entry 11 is the message "m11". Titles are
    // unique, so a row's name is enough to find its entry.
    for (std::uint32_t i = 0; i < 2000; ++i) {
        const bool request = i % 5 == 0;
        GameConstant::Inboxes.push_back({(request ? "r" : "m") + std::to_string(i), "Text", "",
                                         request ? InboxType::FRIEND_REQUEST : InboxType::DEFAULT,
                                         request ? 100 + i : 0});
    }
    Tap("InboxButton");
    Step(30);
    auto& view = *Find("MainGo/InboxPanel/InboxScrollView")->GetComponent<ScrollView>();
    struct Case {
        const char* what;
        float scroll;
        const char* shows;
    };
    // Scroll moves by a distance, so the cases build on one another: 0 stays at the top, 30000
    // goes down from there, and 1e7 is far more than is left and stops at the end.
    for (const Case c : {Case{"at the top", 0, "m1"}, Case{"further down", 30000, "m203"},
                         Case{"at the end", 1e7f, "m1999"}}) {
        SCOPED_TRACE(c.what);
        view.Scroll({0, c.scroll});
        Step();
        const auto rows = Rows(kInboxGrid);
        // Proves that the list has really moved to the place the case is about; the checks on each
        // row would also pass on a list that never scrolled.
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.shows), rows.end());
        // Rows are reused for other entries as the list scrolls. Text, visible buttons and tap
        // targets are therefore all compared with the entry the row is named after, so that
        // anything left from an earlier entry shows up.
        for (const std::string& name : rows) {
            SCOPED_TRACE(name);
            const auto entry = std::find_if(GameConstant::Inboxes.begin(), GameConstant::Inboxes.end(),
                                            [&](const Models::Inbox& e) { return e.title == name; });
            ASSERT_NE(entry, GameConstant::Inboxes.end());
            const std::string row = kInboxGrid + "/" + name;
            if (entry->inboxType == InboxType::FRIEND_REQUEST) {
                EXPECT_EQ(Text(row + "/TitleLabel"),
                          Localization::Format("ui_main_inbox_friend_request", entry->title));
                EXPECT_FALSE(Shown(row + "/ViewBtn"));
                // Drops what came before, so that the acceptance must be the one packet sent by
                // this row's button. For "r200" it has to name user 300.
                Lobby();
                Tap(row + "/AcceptBtn");
                EXPECT_EQ(Lobby(), Strings{"acceptFriendRequest {\"playerOneId\":7,\"playerTwoId\":" +
                                           std::to_string(entry->friendId) + "}"});
            } else {
                EXPECT_EQ(Text(row + "/TitleLabel"), entry->title);
                EXPECT_FALSE(Shown(row + "/AcceptBtn"));
                Tap(row + "/ViewBtn");
                EXPECT_EQ(Text("MessageTitleLabel"), entry->title);
                Tap("MessagePanelCloseButton");
            }
        }
    }
}

TEST_F(Social, ScrolledLeaderboardRowsShowAndOpenTheirOwnPlayers) {
    Tap("LeaderboardButton");
    Step();
    // The player (7, "Zuz") ranks 300th, so the tinted row is one the list binds again as it scrolls.
    std::vector<Models::Leaderboard> board;
    // The user id is 100 + rank, so "p2" is user 102, and the score is 5000 - rank, which gives
    // the player at rank 300 a score of 4700.
    for (int rank = 1; rank <= 2000; ++rank)
        board.push_back(
            rank == 300 ? Models::Leaderboard{rank, "Zuz", 5000 - rank, 7}
                        : Models::Leaderboard{rank, "p" + std::to_string(rank), 5000 - rank, 100u + rank});
    // The last entry of an answer is the player's own and goes to the pinned row, not the grid.
    // Here it repeats rank 300.
    board.push_back({300, "Zuz", 4700, 7});
    Expect("/leaderboard", "", 200, Models::Write(board));
    auto& view = *Find("MainGo/LeaderboardPanel/LeaderboardScrollView")->GetComponent<ScrollView>();
    struct Case {
        const char* what;
        float scroll;
        const char* shows;
    };
    // The distances add up as in the inbox: 38000 from the top brings the 300th row into view, and
    // 1e7 runs to the end.
    for (const Case c : {Case{"at the top", 0, "p2"}, Case{"at the own row", 38000, "Zuz"},
                         Case{"at the end", 1e7f, "p2000"}}) {
        SCOPED_TRACE(c.what);
        view.Scroll({0, c.scroll});
        Step();
        const auto rows = Rows(kBoardGrid);
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.shows), rows.end());
        for (const std::string& name : rows) {
            SCOPED_TRACE(name);
            // Leaves out the closing own entry, which is no row of the grid.
            const auto entry = std::find_if(board.begin(), board.end() - 1,
                                            [&](const Models::Leaderboard& e) { return e.name == name; });
            ASSERT_NE(entry, board.end() - 1);
            const std::string row = kBoardGrid + "/" + name;
            EXPECT_EQ(Text(row + "/RankLabel"), std::to_string(entry->rank));
            EXPECT_EQ(Shown(row + "/GoldGo"), entry->rank == 1);
            const auto& shown = *Find(row)->GetComponent<LeaderboardObject>();
            // Compares both ways: the player's row must have the tint and other rows must not, so
            // a tint left on a reused row is caught.
            EXPECT_EQ(Tint(shown) == LeaderboardObject::kOwnRowColor, entry->userId == 7u);
            Tap(row);
            EXPECT_EQ(transport->Last().body, "{\"userId\":" + std::to_string(entry->userId) + "}");
            // Ends the profile request that the tap made, so that it does not stay open while the
            // next row makes its own.
            Answer(500, "");
        }
    }
}

// 300 friends, user ids 100 + i named "f<i>"; the lobby answers friend i's state as i % 3.
TEST_F(Social, ScrolledFriendRowsShowTheirOwnFriendsStateAskedOnceAndInviteThem) {
    Models::User user = Models::User::Instance();
    user.userFriends.clear();
    for (std::uint32_t i = 0; i < 300; ++i) user.userFriends.push_back({100 + i, "f" + std::to_string(i)});
    Models::User::SetInstance(user);
    // Friend 100 has state 0, 101 state 1, 102 state 2, 103 state 0 again. Neighbouring rows
    // differ, so a state put on the wrong row is likely to show.
    auto stateOf = [](std::uint32_t id) { return static_cast<UserState>((id - 100) % 3); };
    // The inverse of the naming above: "f12" gives user 112.
    auto idOf = [](const std::string& name) {
        return 100 + static_cast<std::uint32_t>(std::stoul(name.substr(1)));
    };
    std::set<std::uint32_t> asked, answered;
    // The friends asked after since the last call; none twice in one listing.
    auto newlyAsked = [&] {
        std::vector<std::uint32_t> ids;
        for (const std::string& event : Lobby()) {
            // Other lobby events are passed over. The prefix "check " has 6 characters, and what
            // follows it is the JSON argument.
            if (event.rfind("check ", 0) != 0) continue;
            const auto body = nlohmann::json::parse(event.substr(6));
            EXPECT_EQ(body["userId"], 7);
            const std::uint32_t id = body["checkId"];
            // insert reports false for an id already in the set, which means that the lobby was
            // asked twice about one friend within a listing.
            EXPECT_TRUE(asked.insert(id).second) << "asked again after " << id;
            ids.push_back(id);
        }
        return ids;
    };
    auto answer = [&](const std::vector<std::uint32_t>& ids) {
        for (std::uint32_t id : ids) {
            // In the answer, id is the friend whose state is told and firstId is the player who
            // asked.
            LobbyEmits(
                "check",
                nlohmann::json{{"id", id}, {"firstId", 7}, {"state", static_cast<int>(stateOf(id))}}.dump());
            answered.insert(id);
        }
    };
    auto markOf = [&](const std::string& name) {
        const auto& view = *Find("FriendGrid/" + name)->GetComponent<FriendObject>();
        // Adds the three flags up: exactly one mark may be active. A reused row that kept its old
        // mark would give 2.
        EXPECT_EQ(Part(view, "OnlineGo").activeSelf() + Part(view, "OfflineGo").activeSelf() +
                      Part(view, "InMatchGo").activeSelf(),
                  1)
            << name;
        return Part(view, "OnlineGo").activeSelf()    ? UserState::ONLINE
               : Part(view, "InMatchGo").activeSelf() ? UserState::IN_MATCH
                                                      : UserState::OFFLINE;
    };

    Tap("FriendMatchButton");
    Step();
    const auto first = newlyAsked();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 40u) << "only the friends whose rows are made";
    // The first rows' answers arrive once those rows show other friends: they stay with their own friends.
    auto& view = *Find("FriendScrollView")->GetComponent<ScrollView>();
    // Goes to the end before anything is answered, so the row objects that asked about the first
    // friends now stand for the last ones.
    view.Scroll({0, 1e7f});
    Step();
    const auto last = newlyAsked();
    // These answers belong to friends no longer in view. The friends shown have no answer yet and
    // must still read as offline; an answer applied to the row that asked would turn some of them
    // online or in match.
    answer(first);
    for (const std::string& name : Rows("FriendGrid")) EXPECT_EQ(markOf(name), UserState::OFFLINE) << name;
    answer(last);

    struct Case {
        const char* what;
        float scroll;
        std::uint32_t shows;  // a friend shown there
        bool asks;            // whether the lobby is asked after anyone new
    };
    // The list already stands at the end, so the distance 0 stays there and the negative ones go
    // back up. Both ends were asked about earlier and need no new question, even after their rows
    // were reused; the middle, with friend 250, has not been seen yet.
    for (const Case c : {Case{"at the end", 0, 399, false}, Case{"in the middle", -24000, 250, true},
                         Case{"at the top", -1e7f, 100, false}}) {
        SCOPED_TRACE(c.what);
        view.Scroll({0, c.scroll});
        Step();
        const auto ids = newlyAsked();
        EXPECT_EQ(!ids.empty(), c.asks);
        // Answers the newly shown friends before their marks are compared. The others must show
        // the state remembered from the earlier answers.
        answer(ids);
        const auto rows = Rows("FriendGrid");
        ASSERT_FALSE(rows.empty());
        std::vector<std::uint32_t> shown;
        for (const std::string& name : rows) shown.push_back(idOf(name));
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), c.shows) != shown.end());
        for (const std::string& name : rows) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Text("FriendGrid/" + name + "/NameLabel"), name);
            EXPECT_EQ(markOf(name), stateOf(idOf(name)));
        }
        for (const std::string& name : {rows.front(), rows.back()}) {
            Tap("FriendGrid/" + name);
            const Strings sent = Lobby();
            ASSERT_EQ(sent.size(), 1u);
            ASSERT_EQ(sent[0].rfind("startMatch ", 0), 0u) << sent[0];
            // The JSON starts after "startMatch ", which is 11 characters.
            EXPECT_EQ(nlohmann::json::parse(sent[0].substr(11))["friendId"], idOf(name));
            // Withdraws the invitation so that the next row can send one. This sends a packet too,
            // which the Lobby() below discards to keep the next count at 1.
            Tap("CancelSearchButton");
            Lobby();
        }
    }

    // Each showing of the list asks again, as states change while it is closed.
    Tap("FriendMatchPanelCloseButton");
    Tap("FriendMatchButton");
    Step();
    // Without this the repeated questions would count as duplicates in newlyAsked. It comes before
    // the packets of the reopened list are read.
    asked.clear();
    const auto again = newlyAsked();
    EXPECT_EQ(std::set<std::uint32_t>(again.begin(), again.end()),
              std::set<std::uint32_t>(first.begin(), first.end()));
}

TEST_F(Social, HugeListsBuildOnlyTheRowsTheyShow) {
    GameConstant::Inboxes.clear();
    for (int i = 0; i < 10000; ++i)
        GameConstant::Inboxes.push_back({"m" + std::to_string(i), "", "", InboxType::DEFAULT, 0});
    InboxManager::Instance()->Set();
    const auto rows = Rows(kInboxGrid);
    ASSERT_FALSE(rows.empty());
    // The grid holds row objects for the part in view and not for 10000 entries; the stored count
    // must still be the number of entries and not of rows.
    EXPECT_LT(Find(kInboxGrid)->childCount(), 100u);
    EXPECT_EQ(rows.front(), "m0");
    EXPECT_EQ(Preferences::GetInt("inbox"), 10000);

    std::vector<Models::Leaderboard> board;
    for (int i = 1; i <= 10000; ++i) board.push_back({i, "p" + std::to_string(i), 10000 - i, 100u + i});
    LeaderboardManager::Instance()->Set(board);
    EXPECT_LT(Find(kBoardGrid)->childCount(), 100u);
    EXPECT_EQ(Rows(kBoardGrid).front(), "p1");
    // The pinned row takes the last entry by its position: p10000 has user id 10100, not the
    // player's 7.
    EXPECT_EQ(Text("MyLeaderboard/NameLabel"), "p10000");
}

TEST_F(Social, LeaderboardListsTheTopAndPinsTheOwnEntry) {
    Tap("LeaderboardButton");
    Step();
    std::vector<Models::Leaderboard> board;
    for (int rank = 1; rank <= 10; ++rank)
        board.push_back({rank, "p" + std::to_string(rank), 200 - rank, 100u + rank});
    // Eleven entries are sent, but the grid shows ten: this last one goes to the pinned row.
    board.push_back({42, "Zuz", 20, 7});
    Expect("/leaderboard", "", 200, Models::Write(board));
    const auto rows = Rows(kBoardGrid);
    ASSERT_EQ(rows.size(), 10u);
    // The list has not been scrolled, so child order is rank order here. The second row is rank 2
    // with a score of 200 - 2 = 198.
    const auto* second = Find(kBoardGrid)->children()[1];
    EXPECT_EQ(second->Find("RankLabel")->GetComponent<Label>()->text, "2");
    EXPECT_EQ(second->Find("ScoreLabel")->GetComponent<Label>()->text, "198");
    // Goes one row past the medals, so that the fourth row is seen to have none.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto* row = Find(kBoardGrid)->children()[i];
        EXPECT_EQ(row->Find("GoldGo")->activeSelf(), i == 0);
        EXPECT_EQ(row->Find("SilverGo")->activeSelf(), i == 1);
        EXPECT_EQ(row->Find("BronzeGo")->activeSelf(), i == 2);
    }
    auto& own = *Find("MyLeaderboard")->GetComponent<LeaderboardObject>();
    EXPECT_TRUE(Shown("MyLeaderboard"));
    EXPECT_EQ(own.leaderboard().userId, 7u);
    EXPECT_EQ(Text("MyLeaderboard/RankLabel"), "42");
    EXPECT_EQ(Tint(own), LeaderboardObject::kOwnRowColor);
    const auto* first = Find(kBoardGrid)->children()[0]->GetComponent<LeaderboardObject>();
    EXPECT_NE(Tint(*first), LeaderboardObject::kOwnRowColor);

    Tap(kBoardGrid + "/p3");
    EXPECT_TRUE(Shown("PlayerInfoPanel"));
    EXPECT_EQ(transport->Last().body, R"({"userId":103})");

    // The pinned row is reused: a later answer shows only its own medal.
    LeaderboardManager::Instance()->Set({{1, "Zuz", 300, 7}});
    // A board of one entry is the own entry alone. Going from rank 1 to rank 3 on the same row
    // object must turn the gold mark off as well as turn bronze on.
    LeaderboardManager::Instance()->Set({{3, "Zuz", 100, 7}});
    EXPECT_TRUE(Shown("MyLeaderboard/BronzeGo"));
    EXPECT_FALSE(Shown("MyLeaderboard/GoldGo"));

    // An empty board has no last entry to pin, so the pinned row is hidden.
    LeaderboardManager::Instance()->Set({});
    EXPECT_TRUE(Rows(kBoardGrid).empty());
    EXPECT_FALSE(Shown("MyLeaderboard"));
}

TEST_F(Social, IncomingFriendRequestConfirmsOrReloadsTheInbox) {
    // The event's tag decides what it means. A tag that is not the player's own is the request the
    // player sent, which is confirmed without a web request; the player's own tag means that
    // someone asks them, and the inbox is loaded again.
    LobbyEmits("addFriendRequest", R"({"friendTag":"#BEA9"})");
    EXPECT_TRUE(Shown("InfoPanelGo")) << "the server's echo of the player's own request";
    EXPECT_EQ(Text("InfoLabel"), Localization::Get("ui_main_add_friend"));
    EXPECT_FALSE(Pending());

    LobbyEmits("addFriendRequest", R"({"friendTag":"#TAG7"})");
    const std::vector<Models::Inbox> inbox = {{"Bea", "#BEA9", "", InboxType::FRIEND_REQUEST, 9}};
    Expect("/inbox", "", 200, Models::Write(inbox));
    EXPECT_EQ(GameConstant::Inboxes.size(), 1u);
    EXPECT_EQ(Rows(kInboxGrid), Strings{"Bea"});
    // The badge comes up through the reload itself, without the inbox having been opened.
    EXPECT_TRUE(Shown("InfoGo"));

    LobbyEmits("addFriendRequest", R"({"friendTag":"#TAG7"})");
    Expect("/inbox", "", 500, "");
    EXPECT_EQ(GameConstant::Inboxes.size(), 1u) << "a failed reload keeps the inbox";
}

TEST_F(Social, ARefusedFriendRequestNamesTheTagAndTheReason) {
    struct Case {
        const char* event;
        std::string notice;
    };
    // Reason 0 is a tag that nobody has, reason 1 a tag of someone who is already a friend. Both
    // notices name the tag.
    const Case cases[] = {
        {R"({"friendTag":"#NOBODY","reason":0})",
         Localization::Format("ui_friend_request_unknown_tag", "#NOBODY")},
        {R"({"friendTag":"#AVA3","reason":1})",
         Localization::Format("ui_friend_request_already_friends", "#AVA3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        SetShown(Find("ErrorPanelGo"), false);
        LobbyEmits("refuseFriendRequest", c.event);
        EXPECT_TRUE(Shown("ErrorPanelGo"));
        EXPECT_EQ(Text("ErrorLabel"), c.notice);
    }
    // The reason is a word where a number is expected and the tag is absent. The menu must still
    // be standing afterwards.
    LobbyEmits("refuseFriendRequest", R"({"reason":"later"})");
    EXPECT_TRUE(Shown("ShowWhenLoginGo")) << "a refusal that cannot be read is dropped";
}

TEST_F(Social, ARequestTheServerLimitedShowsTheNotice) {
    // The notice must not end the session, so the part of the menu shown after login is checked as
    // well.
    LobbyEmits("limited", R"({"event":"addFriendRequest"})");
    EXPECT_TRUE(Shown("ErrorPanelGo"));
    EXPECT_EQ(Text("ErrorLabel"), Localization::Get("dialog_rate_limited"));
    EXPECT_TRUE(Shown("ShowWhenLoginGo")) << "the menu goes on";
}

TEST_F(Social, AcceptedFriendJoinsTheListOnceOnEitherSide) {
    GameConstant::Inboxes = {{"Bea", "#BEA9", "", InboxType::FRIEND_REQUEST, 9}};
    Tap("FriendMatchButton");
    // The player can be either side of the event, so the new friend is whichever id is not 7; both
    // versions must look up user 9.
    for (const char* event :
         {R"({"playerOneId":7,"playerTwoId":9})", R"({"playerOneId":9,"playerTwoId":7})"}) {
        SCOPED_TRACE(event);
        LobbyEmits("acceptFriendRequest", event);
        // The event carries ids only, so the name comes from /user/info; the inbox is then
        // reloaded. Answering in this order also checks the order of the two requests.
        Expect("/user/info", R"({"userId":9})", 200, Models::Write(Info(9, "Bea", "#BEA9")));
        Expect("/inbox", "", 200, "[]");
        const auto& friends = Models::User::Instance().userFriends;
        // Ava and Bea. The second round announces the same friendship again and must leave the
        // count at 2.
        ASSERT_EQ(friends.size(), 2u);
        EXPECT_EQ(friends.back().friendId, 9u);
        EXPECT_EQ(friends.back().friendName, "Bea");
        EXPECT_EQ(Rows("FriendGrid"), (Strings{"Ava", "Bea"}));
        EXPECT_TRUE(GameConstant::Inboxes.empty());
    }
}

TEST_F(Social, WithdrawingAfterDecliningNamesTheOwnInvitation) {
    // Shows an invitation from Ava. Declining sends it back as it came, with her as userId and the
    // match "friend_3".
    main->ShowRequestMatch({3, "Ava", 7, "friend_3"});
    Tap("RejectButton");
    EXPECT_EQ(Lobby(),
              Strings{R"(reject {"userId":3,"userName":"Ava","friendId":7,"matchName":"friend_3"})"});
    Tap("FriendMatchButton");
    Tap("Ava");
    Lobby();
    Tap("CancelSearchButton");
    // The withdrawal must carry the invitation the player has just sent, "friend_7", and not the
    // one declined before.
    EXPECT_EQ(Lobby(),
              Strings{R"(reject {"userId":7,"userName":"Zuz","friendId":3,"matchName":"friend_7"})"});
}

// With the lobby channel down, each of the player's lobby actions says that it was not sent; an invitation
// that did not leave starts no wait for the friend.
TEST_F(Social, LobbyActionsThatCannotBeSentSaySo) {
    GameConstant::Inboxes = {{"Cyd", "#C", "", InboxType::FRIEND_REQUEST, 4}};
    // Takes the lobby channel down and leaves the web transport working, so profiles can still be
    // loaded below.
    link->Fail("transport close");
    Step();
    struct Case {
        const char* what;
        // Run later, from the loop, with the channel already down. Each one does the whole path a
        // player would take to the action.
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a request by tag",
         [&] {
             Find("SendRequestGo/InputField")->GetComponent<InputField>()->SetText("#BEA9");
             Profile().SendRequest();
         }},
        {"a request from a profile",
         [&] {
             Profile().Set(9);
             Expect("/user/info", R"({"userId":9})", 200, Models::Write(Info(9, "Bea", "#BEA9")));
             Tap(kProfile + "FriendRequest");
         }},
        {"an acceptance",
         [&] {
             Tap("InboxButton");
             Step();
             Tap(kInboxGrid + "/Cyd/AcceptBtn");
         }},
        {"an invitation",
         [&] {
             Tap("FriendMatchButton");
             Tap("Ava");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden before each action, as the notice of the action before has the same text.
        SetShown(Find("ErrorPanelGo"), false);
        c.act();
        Step();
        EXPECT_TRUE(Shown("ErrorPanelGo"));
        EXPECT_EQ(Text("ErrorLabel"), Localization::Get("dialog_lobby_not_sent"));
        // Matters most for the invitation, where a waiting screen would wait for a friend who was
        // never asked.
        EXPECT_FALSE(Shown("SearchMatchGo"));
    }
    // None of the four actions put an event on the failed link.
    EXPECT_TRUE(Lobby().empty());
}

}  // namespace
