#include "scenes/MenuScene.h"

#include <string>
#include <vector>

#include "avatar/AvatarView.h"
#include "economy/TimeManager.h"
#include "engine/Preferences.h"
#include "engine/Spin.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/MainManager.h"
#include "menus/MatchPanelManager.h"
#include "menus/ParticleManager.h"
#include "menus/RequestMatchFriend.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "rules/GameManager.h"
#include "scenes/HistoryPanel.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MenuScene {
namespace {

constexpr int kMenuDepth = 2;
constexpr int kPanelDepth = 30;
constexpr Vector2 kScreen{1080, 1920};
constexpr Vector2 kCentre{540, 960};
const Color kDark{0.1f, 0.1f, 0.15f, 1};
// Opaque: nothing of the arena list behind the search may read through.
const Color kSearchBackdrop{0.106f, 0.153f, 0.271f, 1};

void Designed(const std::string& event) {
    AnalyticsManager::NewDesignEvent(event);
}

// A full-screen panel with a backdrop that takes the presses meant for what lies below, and a close
// button named after the panel.
SceneObject& Panel(SceneObject& parent, const std::string& name, MainManager& main, int depth = kPanelDepth) {
    SceneObject& panel = Empty(parent, name, {}, false);
    auto& backdrop =
        AddSprite(panel, name + "Backdrop", "PanelDark", kCentre, kScreen, depth, Color{1, 1, 1, 0.92f});
    backdrop.gameObject().AddComponent<BoxCollider>().size = kScreen;
    auto& close = AddButton(panel, name + "CloseButton", "Close", {980, 1820}, {100, 100}, depth + 2);
    close.onClick.push_back([&main, &panel] { main.CloseGo(&panel); });
    return panel;
}

void BuildHeader(SceneObject& login, MainManager& main, ParticleManager& particles) {
    SceneObject& header = Empty(login, "Header", {0, 1780});
    AddSprite(header, "HeaderPlate", "NamePlate", {540, 0}, {1060, 240}, kMenuDepth);
    AvatarModel& avatar = BuildAvatarView(header, "AvatarModel", {960, 0}, 180, kMenuDepth + 1);
    main._avatarModel = &avatar.gameObject();
    AddSprite(*main._avatarModel, "AvatarFrame", "AvatarFrame", {}, {200, 200}, kMenuDepth + 2);
    main.drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& list) {
        if (auto* model = ref.get()) model->Build(list);
    };
    main._nameLabel = &AddLabel(header, "NameLabel", "", {700, 50}, {400, 70}, 44, kMenuDepth + 2, kDark);
    main._levelLabel = &AddLabel(header, "LevelLabel", "", {700, -20}, {400, 60}, 34, kMenuDepth + 2, kDark);
    auto& bar = Empty(header, "XoProgress", {700, -75}).AddComponent<ProgressBar>();
    bar.size = {380, 24};
    bar.depth = kMenuDepth + 2;
    main._xoProgress = &bar;
    AddSprite(header, "XpIcon", "Xp", {480, -75}, {50, 50}, kMenuDepth + 2);
    AddSprite(header, "GoldIcon", "Coin", {360, 40}, {60, 60}, kMenuDepth + 2);
    main._goldLabel = &AddLabel(header, "GoldLabel", "", {230, 40}, {200, 70}, 44, kMenuDepth + 2, kDark);
    AddSprite(header, "TrophyIcon", "Trophy", {360, -40}, {60, 60}, kMenuDepth + 2);
    main._trophyLabel =
        &AddLabel(header, "TrophyLabel", "", {230, -40}, {200, 70}, 44, kMenuDepth + 2, kDark);
    particles._coinTarget = &main._goldLabel->gameObject();
    particles._xpTarget = &bar.gameObject();

    SceneObject& newLevel = Empty(login, "NewLevelGo", {}, false);
    AddSprite(newLevel, "NewLevelBackdrop", "Panel", kCentre, {700, 500}, kPanelDepth + 10);
    AddSprite(newLevel, "NewLevelStar", "Star", {540, 1060}, {160, 160}, kPanelDepth + 11);
    AddLabel(newLevel, "NewLevelTitle", "ui_main_new_level", {540, 940}, {600, 80}, 48, kPanelDepth + 11);
    main._newLevelLabel =
        &AddLabel(newLevel, "NewLevelLabel", "", {540, 850}, {300, 100}, 72, kPanelDepth + 11);
    auto& ok = AddTextButton(newLevel, "NewLevelCloseButton", "NewLevelCloseLabel", "ui_ok", {540, 760},
                             {300, 100}, kPanelDepth + 11);
    ok.onClick.push_back([&newLevel] { newLevel.SetActive(false); });
    main._newLevelGo = &newLevel;
}

Button& MenuButton(SceneObject& parent, const std::string& name, const std::string& sprite, Vector2 at) {
    return AddButton(parent, name, sprite, at, {150, 150}, kMenuDepth + 1);
}

SceneObject& ArenaRow(SceneObject& parent, const std::string& matchName) {
    auto& button = AddButton(parent, matchName, "Arena_" + matchName, {}, {900, 300}, kPanelDepth + 2);
    SceneObject& row = button.gameObject();
    auto& view = row.AddComponent<MatchObeject>();
    view._button = &button;
    view._matchNameLabel =
        &AddLabel(row, "MatchNameLabel", "", {0, 100}, {800, 70}, 48, kPanelDepth + 3, Color::White());
    view._entranceLabel =
        &AddLabel(row, "EntranceLabel", "", {0, 30}, {800, 60}, 36, kPanelDepth + 3, Color::White());
    view._winLabel = &AddLabel(row, "WinLabel", "", {0, -40}, {800, 60}, 32, kPanelDepth + 3, Color::White());
    view._loseLabel =
        &AddLabel(row, "LoseLabel", "", {0, -100}, {800, 60}, 32, kPanelDepth + 3, Color::White());
    return row;
}

void BuildMatchPanel(SceneObject& mainGo, MainManager& main) {
    SceneObject& panel = Panel(mainGo, "MatchPanel", main);
    main._matchPanelGo = &panel;
    auto& list = panel.AddComponent<MatchPanelManager>();
    SceneObject& grid = Empty(panel, "MatchGrid", {540, 1550});
    auto& g = grid.AddComponent<Grid>();
    g.arrangement = Grid::Arrangement::Vertical;
    g.cellHeight = 330;
    g.cellWidth = 900;
    list._grid = &g;
    for (const char* name : {"match_1_1", "match_2_1", "match_2_2", "match_2_3", "match_3_1", "match_4_1"}) {
        std::string matchName = name;
        list._matchObjects.push_back({matchName, [matchName](SceneObject& parent) -> SceneObject& {
                                          return ArenaRow(parent, matchName);
                                      }});
    }
}

SceneObject& FriendRow(SceneObject& parent) {
    auto& button = AddButton(parent, "FriendObject", "Panel", {}, {900, 140}, kPanelDepth + 2);
    SceneObject& row = button.gameObject();
    auto& view = row.AddComponent<FriendObject>();
    view._nameLabel = &AddLabel(row, "NameLabel", "", {80, 0}, {600, 80}, 44, kPanelDepth + 3);
    view._onlineGo = &AddSprite(row, "OnlineGo", "Online", {-380, 0}, {70, 70}, kPanelDepth + 3).gameObject();
    view._offlineGo =
        &AddSprite(row, "OfflineGo", "Offline", {-380, 0}, {70, 70}, kPanelDepth + 3).gameObject();
    view._inMatchGo =
        &AddSprite(row, "InMatchGo", "Clock", {-380, 0}, {70, 70}, kPanelDepth + 3).gameObject();
    view.Offline();
    return row;
}

void BuildFriendPanel(SceneObject& mainGo, MainManager& main) {
    SceneObject& panel = Panel(mainGo, "FriendMatchPanel", main);
    auto& list = panel.AddComponent<FriendMatchManager>();
    main._friendMatchManager = &list;
    auto& scroll = Empty(panel, "FriendScrollView", {540, 900}).AddComponent<ScrollView>();
    scroll.size = {920, 1500};
    list._scrollView = &scroll;
    SceneObject& grid = Empty(scroll.gameObject(), "FriendGrid", {0, 650});
    auto& g = grid.AddComponent<Grid>();
    g.cellHeight = 160;
    g.cellWidth = 900;
    list._grid = &g;
    list._friendObject = FriendRow;
    list._friendRequestGo = &AddLabel(panel, "FriendRequestGo", "ui_main_no_friends", kCentre, {800, 200}, 44,
                                      kPanelDepth + 2, Color::White())
                                 .gameObject();
    list._friendRequestGo->SetActive(false);
}

void BuildSearchPanel(SceneObject& mainGo, MainManager& main, RequestMatchFriend& invitation) {
    SceneObject& panel = Empty(mainGo, "SearchMatchGo", {}, false);
    auto& backdrop =
        AddSprite(panel, "SearchMatchBackdrop", "White", kCentre, kScreen, kPanelDepth + 5, kSearchBackdrop);
    backdrop.gameObject().AddComponent<BoxCollider>().size = kScreen;
    AddSprite(panel, "SearchLoading", "Loading", {540, 1100}, {200, 200}, kPanelDepth + 6)
        .gameObject()
        .AddComponent<Spin>();
    main._searchLabel = &AddLabel(panel, "SearchLabel", "ui_searching", {540, 900}, {900, 100}, 48,
                                  kPanelDepth + 6, Color::White());
    // One cancel for every search: for a friend room it also withdraws the invitation.
    auto& cancel = AddTextButton(panel, "CancelSearchButton", "CancelSearchLabel", "ui_cancel", {540, 600},
                                 {400, 120}, kPanelDepth + 6);
    cancel.onClick.push_back([&invitation] { invitation.Reject(); });
    main._searchMatchGo = &panel;
}

RequestMatchFriend& BuildInvitationPanel(SceneObject& mainGo, SceneObject& channel) {
    SceneObject& panel = Empty(mainGo, "RequestMatchFriend", {}, false);
    auto& invitation = panel.AddComponent<RequestMatchFriend>();
    invitation._realTimeServerManager = &channel;
    AddSprite(panel, "RequestMatchBackdrop", "Panel", {540, 1000}, {900, 600}, kPanelDepth + 20);
    AddLabel(panel, "RequestMatchTitle", "ui_play_friend", {540, 1180}, {800, 80}, 44, kPanelDepth + 21);
    invitation._userName = &AddLabel(panel, "UserName", "", {540, 1060}, {800, 90}, 56, kPanelDepth + 21);
    auto& accept = AddTextButton(panel, "AcceptButton", "AcceptLabel", "ui_accept", {700, 850}, {280, 110},
                                 kPanelDepth + 21);
    accept.onClick.push_back([&invitation] { invitation.Accept(); });
    auto& reject = AddTextButton(panel, "RejectButton", "RejectLabel", "ui_reject", {380, 850}, {280, 110},
                                 kPanelDepth + 21);
    reject.onClick.push_back([&invitation] { invitation.Reject(); });
    return invitation;
}

void BuildRegisterPanel(SceneObject& mainGo, MainManager& main) {
    SceneObject& panel = Empty(mainGo, "RegisterPanel", {}, false);
    auto& backdrop = AddSprite(panel, "RegisterBackdrop", "PanelDark", kCentre, kScreen, kPanelDepth,
                               Color{1, 1, 1, 0.95f});
    backdrop.gameObject().AddComponent<BoxCollider>().size = kScreen;
    AddLabel(panel, "RegisterTitle", "ui_register", {540, 1200}, {900, 100}, 52, kPanelDepth + 1,
             Color::White());
    SceneObject& input = Empty(panel, "InputNameLabel", {540, 1000});
    auto& field = input.AddComponent<InputField>();
    field.size = {800, 120};
    field.depth = kPanelDepth + 1;
    field.placeholder = "ui_register_name";
    field.characterLimit = 32;
    input.AddComponent<BoxCollider>().size = field.size;
    main._inputNameLabel = &field;
    auto& confirm = AddTextButton(panel, "RegisterButton", "RegisterLabel", "ui_submit", {540, 800},
                                  {400, 120}, kPanelDepth + 1);
    confirm.onClick.push_back([&main] { main.Register(); });
    main._registerPanel = &panel;
}

void BuildMainMenu(SceneObject& menu, MainManager& main) {
    SceneObject& login = Empty(menu, "ShowWhenLoginGo", {}, false);
    main._showWhenLoginGo = &login;
    auto& play = AddTextButton(login, "PlayButton", "PlayLabel", "ui_play_online", {540, 1100}, {600, 160},
                               kMenuDepth + 1);
    play.onClick.push_back([&main] { main.ShowGo(main._matchPanelGo); });
    auto& friends = AddTextButton(login, "FriendMatchButton", "FriendMatchLabel", "ui_play_friend",
                                  {540, 900}, {600, 160}, kMenuDepth + 1);
    friends.onClick.push_back([&main] {
        if (main._friendMatchManager) main.ShowGo(&main._friendMatchManager->gameObject());
    });
    auto& offline = AddTextButton(login, "OfflineMatchButton", "OfflineMatchLabel", "ui_play_offline",
                                  {540, 700}, {600, 160}, kMenuDepth + 1);
    offline.onClick.push_back([&main] { main.OfflineMatch(); });
}

}  // namespace

void Build(SceneObject& root, SceneObject& mainGo, SceneObject& matchGo) {
    auto& main = Empty(root, "MainManager").AddComponent<MainManager>();
    Empty(root, "TimeManager").AddComponent<TimeManager>();
    auto& particles = Empty(root, "ParticleManager").AddComponent<ParticleManager>();
    main._particleManager = &particles;

    SceneObject& channelGo = Empty(root, "RealtimeServerManager", {}, false);
    auto& channel = channelGo.AddComponent<RealtimeServerManager>();
    channel.onDesignEvent = Designed;
    main._realtimeServerManager = &channel;
    auto& lobby = Empty(root, "RealtimeMainManager").AddComponent<RealtimeMainManager>();
    lobby._matchGo = &matchGo;
    lobby.onDesignEvent = Designed;
    if (auto* gm = matchGo.GetComponentInChildren<GameManager>(true)) gm->onDesignEvent = Designed;

    SceneObject& menu = Empty(mainGo, "MainMenuGo");
    main._mainGo = &menu;
    BuildMainMenu(menu, main);
    SceneObject& login = *main._showWhenLoginGo;
    BuildHeader(login, main, particles);

    struct PanelButton {
        const char* button;
        const char* sprite;
        const char* panel;
        SceneObject** field;
    };
    SceneObject* inbox = nullptr;
    SceneObject* leaderboard = nullptr;
    SceneObject* history = nullptr;
    SceneObject* setting = nullptr;
    const PanelButton panels[] = {{"ShopButton", "Shop", "ShopPanel", &main._shopPanel},
                                  {"ProfileButton", "Avatar", "PlayerInfoPanel", &main._playerInfoPanel},
                                  {"InboxButton", "Inbox", "InboxPanel", &inbox},
                                  {"LeaderboardButton", "Leaderboard", "LeaderboardPanel", &leaderboard},
                                  {"HistoryButton", "History", "HistoryPanel", &history},
                                  {"SettingButton", "Settings", "SettingPanel", &setting}};
    float x = 120;
    for (const auto& p : panels) {
        SceneObject& panel = Panel(mainGo, p.panel, main);
        *p.field = &panel;
        if (p.field == &history) HistoryPanel::Build(panel);
        auto& button = MenuButton(login, p.button, p.sprite, {x, 180});
        button.onClick.push_back([&main, &panel] { main.ShowGo(&panel); });
        x += 168;
    }
    main._shopInfoGo = &AddSprite(login, "ShopInfoGo", "Dot", {180, 240}, {40, 40}, kMenuDepth + 3,
                                  Color{0.9f, 0.1f, 0.1f, 1})
                            .gameObject();
    main._shopInfoGo->SetActive(false);

    BuildRegisterPanel(mainGo, main);
    BuildMatchPanel(mainGo, main);
    BuildFriendPanel(mainGo, main);
    auto& invitation = BuildInvitationPanel(mainGo, channelGo);
    main._requestMatchFriend = &invitation;
    BuildSearchPanel(mainGo, main, invitation);

    SceneObject& tutorial = Panel(mainGo, "TutorialGo", main);
    // Leaving the tutorial counts as having seen it.
    tutorial.Find("TutorialGoCloseButton")->GetComponent<Button>()->onClick = {[&main, &tutorial] {
        Preferences::SetInt("tutorial", 1);
        main.ChangeGo(main._mainGo, &tutorial);
    }};
    main._tutorialGo = &tutorial;
    main._rateUsGo = &Panel(mainGo, "RateUsGo", main);

    particles._effectParent = &Empty(mainGo, "EffectParent");
}

}  // namespace MenuScene
