/*
 * Drives the panels of "Main" by tapping objects by name: the arena list, the search and its
 * cancelling, friend invitations, offline mode, and plain opening and closing. Most tests sign in
 * first, since gold, arenas and friends come with the answered login chain. A search shows in
 * SearchMatchGo, in the active state of the RealtimeServerManager object, and in two names:
 * MatchName for the arena's record and MATCH_NAME for the room. The channels cannot connect here,
 * so tests set the connection flag or call the callbacks to play the server's part.
 */
#include "AnalyticsCapture.h"
#include "MenuFixture.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "match/GameManager.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/MatchPanelManager.h"
#include "menus/RequestMatchFriend.h"

namespace {

class MenusPanels : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        LoadMain();
        Frames(1);
    }
    void SignedIn(std::int32_t gold) {
        auto user = SomeUser();
        user.gold = gold;
        SignIn(user);
    }
    // Calls OnClick on each component of the object, but first insists that neither it nor a
    // parent is hidden, as a player could not reach it then.
    void Tap(const std::string& name) {
        auto* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        for (auto& c : o->components()) c->OnClick();
    }
    std::vector<std::string> Rows(const std::string& grid) const {
        std::vector<std::string> names;
        for (auto* o : Find(grid)->children()) names.push_back(o->name);
        return names;
    }
    SceneObject& Channel() const { return RealtimeServerManager::Instance()->gameObject(); }
    DialogBox& Dialog() const { return *DialogBox::Instance(); }
};

TEST_F(MenusPanels, ArenaListSkipsTheFriendRoomAndArenasWithoutARowInServerOrder) {
    SignedIn(1000);
    // Added after sign-in as an arena that has no row; "friend" from SomeMatches is left out too,
    // so two rows remain.
    GameConstant::Matches.push_back({"match_9_9", 10, 0, 0, 1, 1});
    Tap("PlayButton");
    Frames(1);
    EXPECT_TRUE(Shown("MatchPanel"));
    EXPECT_EQ(Rows("MatchGrid"), (std::vector<std::string>{"match_2_1", "match_2_2"}));
}

TEST_F(MenusPanels, ArenaRowTextsFollowThePrizes) {
    Localization::SetLanguage("English");
    auto& row = *Find("MatchGrid");
    MatchPanelManager::Instance()->Set(nullptr);
    struct Case {
        Models::Match match;
        std::string win, lose;
    };
    // With no gold prize the texts name experience only. In the second case 70 and 20 are the
    // gold, 50 and 15 the experience.
    const Case cases[] = {
        {{"match_2_1", 100, 0, 0, 50, 15},
         Localization::Format("ui_main_win_xp_in_match", 50),
         Localization::Format("ui_main_lose_xp_in_match", 15)},
        {{"match_2_1", 100, 70, 20, 50, 15},
         Localization::Format("ui_main_win_gold_and_xp_in_match", 70, 50),
         Localization::Format("ui_main_lose_gold_and_xp_in_match", 20, 15)},
    };
    for (const auto& c : cases) {
        std::vector<Models::Match> one = {c.match};
        MatchPanelManager::Instance()->Set(&one);
        Frames(1);
        // The variable row names the grid; its last child is the arena row built for this case.
        auto* view = row.children().back()->GetComponent<MatchObeject>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Part<Label>(*view, "WinLabel").text, c.win);
        EXPECT_EQ(Part<Label>(*view, "LoseLabel").text, c.lose);
        EXPECT_EQ(Part<Label>(*view, "EntranceLabel").text,
                  Localization::Format("ui_main_entrance_match", 100));
        EXPECT_EQ(Part<Label>(*view, "MatchNameLabel").text, Localization::Get("match_2_1"));
    }
}

TEST_F(MenusPanels, GoldEqualToTheFeeSearchesOneLessAsksForTheShop) {
    // Entry to match_2_1 costs 100, so 99 is one short, and the 100 set further down is the exact
    // limit that must pass.
    SignedIn(99);
    Tap("PlayButton");
    Frames(1);
    Tap("match_2_1");
    EXPECT_TRUE(Dialog().IsOpen());
    EXPECT_TRUE(Dialog().IsYesNo());
    EXPECT_EQ(Dialog().descriptionLabel->text, Localization::Get("dialog_low_coin"));
    EXPECT_FALSE(Channel().activeSelf());
    for (auto& action : Dialog().yesButton->onClick) action();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_FALSE(Shown("MatchPanel"));
    EXPECT_TRUE(Shown("ShopPanel"));

    main->SetGold(100);
    // The yes button led from the arena panel to the shop, so the panel is opened again; Tap
    // demands a visible object.
    main->ShowGo(main->_matchPanelGo);
    Tap("match_2_1");
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_TRUE(Shown("SearchMatchGo"));
    EXPECT_TRUE(Channel().activeSelf());
    EXPECT_EQ(GameConstant::MatchName, "match_2_1");
    EXPECT_EQ(RealtimeServerManager::MATCH_NAME, "match_2_1");
}

TEST_F(MenusPanels, CancelledSearchClosesAtOnceEvenBeforeTheChannelIsUp) {
    SignedIn(1000);
    main->StartMatch("match_2_1");
    Tap("CancelSearchButton");
    EXPECT_FALSE(Shown("SearchMatchGo"));
    EXPECT_FALSE(Channel().activeSelf()) << "nothing reached the server, so nothing waits for its answer";
}

TEST_F(MenusPanels, CancelledSearchOnAConnectedChannelSendsRejectAndKeepsTheChannelForItsAnswer) {
    SignedIn(1000);
    main->StartMatch("match_2_1");
    // Set by hand because the port is closed. With this flag the cancel sends "reject" and leaves
    // the channel up; without it, as in the test above, the channel closes at once.
    RealtimeServerManager::Instance()->isConnect = true;
    std::vector<std::string> lines;
    const Log::Sink previous = Log::SetSink([&](Log::Level, std::string_view l) { lines.emplace_back(l); });
    Tap("CancelSearchButton");
    Frames(1);
    // The sink writes to lines, a local captured by reference, so the old sink goes back before
    // the test can end at the ASSERT below.
    Log::SetSink(previous);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Send to Server: reject / "), lines.end());
    EXPECT_FALSE(Shown("SearchMatchGo")) << "the panel closes without waiting for the server";
    EXPECT_TRUE(Channel().activeSelf());
    ASSERT_TRUE(RealtimeServerManager::Instance()->onReject);
    // Plays the server's answer to the reject, which is what finally switches the channel off.
    RealtimeServerManager::Instance()->onReject();
    EXPECT_FALSE(Channel().activeSelf());
}

TEST_F(MenusPanels, RejectWithoutASearchClosesEverything) {
    SignedIn(1000);
    main->ShowRequestMatch({3, "Ava", 7, "friend_3"});
    EXPECT_TRUE(Shown("RequestMatchFriend"));
    EXPECT_EQ(Text("UserName"), "Ava");
    main->RejectMatch();
    EXPECT_FALSE(Shown("RequestMatchFriend"));
    EXPECT_FALSE(Shown("SearchMatchGo"));
    EXPECT_FALSE(Channel().activeSelf());
}

TEST_F(MenusPanels, AcceptedInvitationSearchesInTheInvitersRoom) {
    SignedIn(1000);
    // Starts from another arena so that the change to "friend" can be seen below.
    GameConstant::MatchName = "match_2_2";
    main->ShowRequestMatch({3, "Ava", 7, "friend_3"});
    main->ShowRequestMatch({4, "Bea", 7, "friend_4"});
    EXPECT_EQ(Text("UserName"), "Bea") << "a later invitation replaces the first";
    Tap("AcceptButton");
    EXPECT_TRUE(Shown("SearchMatchGo"));
    EXPECT_TRUE(Shown("RequestMatchFriend"));
    // The room is the one from the later invitation, friend_4, while the record is plain "friend",
    // the entry in SomeMatches with no fee.
    EXPECT_EQ(RealtimeServerManager::MATCH_NAME, "friend_4");
    EXPECT_EQ(GameConstant::MatchName, "friend") << "the match's record gives the rewards on its end panel";
}

TEST_F(MenusPanels, FriendRowInvitesAndSearchesInTheOwnRoom) {
    auto user = SomeUser();
    user.userFriends = {{3, "Ava"}, {4, "Bea"}, {5, "Cyd"}};
    SignIn(user);
    Tap("FriendMatchButton");
    EXPECT_EQ(Rows("FriendGrid"), (std::vector<std::string>{"Ava", "Bea", "Cyd"}));
    EXPECT_FALSE(Shown("FriendRequestGo"));
    for (const char* name : {"Ava", "Bea", "Cyd"}) {
        auto* row = Find(name)->GetComponent<FriendObject>();
        EXPECT_TRUE(Part(*row, "OfflineGo").activeSelf()) << name;
        EXPECT_FALSE(Part(*row, "OnlineGo").activeSelf()) << name;
    }
    auto& states = RealtimeMainManager::Instance()->onCheckUserState;
    ASSERT_TRUE(states);
    // The first number is the friend's id, the second the signed-in user's own, 7. A friend
    // without a report stays offline.
    states({4, 7, UserState::ONLINE});
    states({5, 7, UserState::IN_MATCH});
    EXPECT_TRUE(Part(*Find("Bea")->GetComponent<FriendObject>(), "OnlineGo").activeSelf());
    EXPECT_TRUE(Part(*Find("Cyd")->GetComponent<FriendObject>(), "InMatchGo").activeSelf());
    EXPECT_FALSE(Part(*Find("Cyd")->GetComponent<FriendObject>(), "OfflineGo").activeSelf());
    EXPECT_TRUE(Part(*Find("Ava")->GetComponent<FriendObject>(), "OfflineGo").activeSelf());

    Tap("Bea");
    EXPECT_EQ(GameConstant::MatchName, "friend");
    ASSERT_TRUE(GameConstant::LastStartMatch);
    // The room is named after the inviter's own id, 7; the invited friend's id, 4, is kept beside
    // it.
    EXPECT_EQ(GameConstant::LastStartMatch->matchName, "friend_7");
    EXPECT_EQ(GameConstant::LastStartMatch->friendId, 4u);
    EXPECT_EQ(RealtimeServerManager::MATCH_NAME, "friend_7");
    EXPECT_TRUE(Shown("SearchMatchGo"));
}

TEST_F(MenusPanels, NoFriendsShowsTheNotice) {
    SignedIn(1000);
    Tap("FriendMatchButton");
    EXPECT_TRUE(Shown("FriendRequestGo"));
    EXPECT_TRUE(Rows("FriendGrid").empty());
}

TEST_F(MenusPanels, OfflineModeRefusesPanelsButChangeGoAndTheOfflineMatchWork) {
    Preferences::SetString("user", Models::Write(SomeUser()));
    // This class's SetUp has already loaded "Main" online, so the scene is taken down and only the
    // base SetUp runs, which loads none. The stored user and OfflineMode follow it, because it
    // reopens the preferences and sets OfflineMode to false, and both must be in place before the
    // controllers start.
    SceneManager::Shutdown();
    MenuFixture::SetUp();
    Preferences::SetString("user", Models::Write(SomeUser()));
    GameConstant::OfflineMode = true;
    LoadMain();
    Frames(1);
    for (const char* panel : {"ShopPanel", "PlayerInfoPanel", "InboxPanel", "LeaderboardPanel",
                              "HistoryPanel", "SettingPanel", "MatchPanel", "FriendMatchPanel"}) {
        main->ShowGo(Find(panel));
        EXPECT_FALSE(Shown(panel)) << panel;
    }
    EXPECT_TRUE(Shown("ErrorPanelGo"));
    EXPECT_EQ(Text("ErrorLabel"), Localization::Get("dialog_offline_mode_error"));
    // ChangeGo opens its first argument and closes its second, and unlike ShowGo it is not refused
    // offline.
    main->ChangeGo(Find("SettingPanel"), Find("MainMenuGo"));
    EXPECT_TRUE(Shown("SettingPanel"));
    main->OfflineMatch();
    EXPECT_FALSE(GameManager::Instance()->Setup().Online());
    EXPECT_TRUE(Shown("MatchGo"));
    EXPECT_FALSE(Shown("MainGo"));
}

TEST_F(MenusPanels, PanelsOpenAndCloseOnline) {
    SignedIn(1000);
    for (const char* button : {"ShopButton", "ProfileButton", "InboxButton", "LeaderboardButton",
                               "HistoryButton", "SettingButton"}) {
        SCOPED_TRACE(button);
        Tap(button);
        // The panel's name does not follow from the button's, so it is looked up as the active
        // child of MainGo whose name ends in "Panel". A name such as ErrorPanelGo does not match.
        std::string panel;
        for (auto* o : Find("MainGo")->children())
            if (o->activeSelf() && o->name.ends_with("Panel")) panel = o->name;
        ASSERT_FALSE(panel.empty());
        Tap(panel + "CloseButton");
        EXPECT_FALSE(Shown(panel));
    }
}

}  // namespace

namespace {

TEST_F(MenusPanels, PanelMovesAreReportedByObjectName) {
    const AnalyticsCapture capture("menus-panel");
    SignedIn(1000);
    main->ShowGo(main->_shopPanel);
    main->CloseGo(main->_shopPanel);
    // One ChangeGo yields a single event naming both objects, not a show and a close.
    main->ChangeGo(main->_playerInfoPanel, Find("MainMenuGo"));
    EXPECT_EQ(capture.Events(), (std::vector<std::string>{"ui:show:ShopPanel", "ui:close:ShopPanel",
                                                          "ui:show:PlayerInfoPanel:close:MainMenuGo"}));
}

TEST_F(MenusPanels, FadingPanelOpensFromTransparent) {
    SignedIn(1000);
    SceneObject& panel = *main->_shopPanel;
    auto& backdrop = panel.AddComponent<Sprite>();
    auto& fade = panel.AddComponent<TweenAlpha>();
    fade.from = 0;
    fade.to = 1;
    fade.duration = 0.5f;
    main->ShowGo(&panel);
    // Read before any frame runs, so ShowGo itself must have put the sprite at the tween's from
    // value; otherwise the panel would appear opaque before it fades in.
    EXPECT_FLOAT_EQ(backdrop.alpha(), 0);
    // 36 frames, enough to pass the 30 that the half-second tween takes.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(backdrop.alpha(), 1);
}

}  // namespace
