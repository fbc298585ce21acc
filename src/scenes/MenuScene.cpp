#include "scenes/MenuScene.h"

#include <string>
#include <vector>

#include "avatar/AvatarModel.h"
#include "economy/RateUs.h"
#include "economy/RateUsManager.h"
#include "economy/TimeManager.h"
#include "engine/Audio.h"
#include "engine/Preferences.h"
#include "engine/Spin.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/MainManager.h"
#include "menus/MatchPanelManager.h"
#include "menus/ParticleManager.h"
#include "menus/RequestMatchFriend.h"
#include "menus/SettingManager.h"
#include "menus/ShopManager.h"
#include "menus/TutorialManager.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "scenes/AvatarEditor.h"
#include "scenes/EconomyPanels.h"
#include "scenes/HistoryPanel.h"
#include "scenes/ShopPanel.h"
#include "scenes/SocialPanels.h"
#include "scenes/StorePanel.h"

namespace MenuScene {
namespace {

void Designed(const std::string& event) {
    AnalyticsManager::NewDesignEvent(event);
}

// A menu panel from its file; its close button, named after the panel, closes it.
UiScreen Panel(SceneObject& mainGo, const std::string& name, MainManager& main) {
    UiScreen screen = UiScreen::Load(mainGo, name + ".json");
    SceneObject& panel = screen.root();
    screen.OnClick(name + "CloseButton", [&main, &panel] { main.CloseGo(&panel); });
    return screen;
}

void OpenedBy(const UiScreen& menu, const std::string& button, SceneObject& panel, MainManager& main) {
    menu.OnClick(button, [&main, &panel] { main.ShowGo(&panel); });
}

// The shop with the avatar editor on its page, and the market's purchase sheet drawn over it.
void WireShopPanel(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main,
                   const Services& services) {
    UiScreen screen = Panel(mainGo, "ShopPanel", main);
    main._shopPanel = &screen.root();
    ShopManager& shop = ShopPanel::Build(screen, main);
    AvatarEditor::Build(screen.Object("AvatarPage"), main, shop, services);
    StorePanel::Build(root, mainGo, shop, main);
    menu.OnClick("ShopButton", [&shop] { shop.ShowCoin(); });
    // The header's avatar opens the editor too.
    menu.Object("Header/AvatarModel").AddComponent<Button>().onClick.push_back([&shop] {
        shop.ShowAvatar();
    });
}

void WireHeader(const UiScreen& menu, MainManager& main, ParticleManager& particles) {
    auto& avatar = menu.Get<AvatarModel>("Header/AvatarModel");
    main._avatarModel = &avatar.gameObject();
    main.drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& list) {
        if (auto* model = ref.get()) model->Build(list);
    };
    main._nameLabel = &menu.Get<Label>("Header/NameLabel");
    main._levelLabel = &menu.Get<Label>("Header/LevelLabel");
    main._xoProgress = &menu.Get<ProgressBar>("Header/XoProgress");
    main._goldLabel = &menu.Get<Label>("Header/GoldLabel");
    main._trophyLabel = &menu.Get<Label>("Header/TrophyLabel");
    particles._coinTarget = &main._goldLabel->gameObject();
    particles._xpTarget = &main._xoProgress->gameObject();

    SceneObject& newLevel = menu.Object("NewLevelGo");
    main._newLevelGo = &newLevel;
    main._newLevelLabel = &menu.Get<Label>("NewLevelGo/NewLevelLabel");
    menu.OnClick("NewLevelGo/NewLevelCloseButton", [&newLevel] { newLevel.SetActive(false); });
}

void WireMainMenu(const UiScreen& menu, MainManager& main) {
    main._mainGo = &menu.root();
    main._showWhenLoginGo = &menu.Object("ShowWhenLoginGo");
    menu.OnClick("PlayButton", [&main] { main.ShowGo(main._matchPanelGo); });
    menu.OnClick("FriendMatchButton", [&main] {
        if (main._friendMatchManager) main.ShowGo(&main._friendMatchManager->gameObject());
    });
    main._shopInfoGo = &menu.Object("ShopInfoGo");
}

// The offline entry: two players on this device, or a match against the computer at a level.
void WireOfflinePanel(SceneObject& mainGo, const UiScreen& menu, MainManager& main) {
    UiScreen panel = Panel(mainGo, "OfflineMatchPanel", main);
    SceneObject& panelGo = panel.root();
    menu.OnClick("OfflineMatchButton", [&main, &panelGo] { main.ShowGo(&panelGo, false); });
    panel.OnClick("TwoPlayersButton", [&main] { main.OfflineMatch(); });
    const struct {
        const char* button;
        const char* level;
    } levels[] = {{"EasyButton", "easy"}, {"MediumButton", "medium"}, {"HardButton", "hard"}};
    for (const auto& l : levels) {
        panel.OnClick(std::string("ComputerLevels/") + l.button,
                      [&main, level = std::string(l.level)] { main.ComputerMatch(level); });
    }
}

void WireRegisterPanel(SceneObject& mainGo, MainManager& main) {
    UiScreen panel = UiScreen::Load(mainGo, "RegisterPanel.json");
    main._registerPanel = &panel.root();
    main._inputNameLabel = &panel.Get<InputField>("InputNameLabel");
    panel.OnClick("RegisterButton", [&main] { main.Register(); });
}

void WireMatchPanel(SceneObject& mainGo, MainManager& main) {
    UiScreen panel = Panel(mainGo, "MatchPanel", main);
    main._matchPanelGo = &panel.root();
    auto& list = panel.Add<MatchPanelManager>("");
    list._grid = &panel.Get<Grid>("MatchGrid");
    UiScreen::Template("templates/ArenaRow.json");
    for (const char* name : {"match_1_1", "match_2_1", "match_2_2", "match_2_3", "match_3_1", "match_4_1"}) {
        std::string matchName = name;
        list._matchObjects.push_back({matchName, [matchName](SceneObject& parent) -> SceneObject& {
                                          UiScreen row = UiScreen::Clone(parent, "templates/ArenaRow.json");
                                          row.root().name = matchName;
                                          row.Get<Sprite>("").spriteName = "ArenaCard_" + matchName;
                                          auto& view = row.Add<MatchObeject>("");
                                          view._button = &row.Get<Button>("");
                                          view._matchNameLabel = &row.Get<Label>("MatchNameLabel");
                                          view._entranceLabel = &row.Get<Label>("EntranceLabel");
                                          view._winLabel = &row.Get<Label>("WinLabel");
                                          view._loseLabel = &row.Get<Label>("LoseLabel");
                                          return row.root();
                                      }});
    }
}

SceneObject& FriendRow(SceneObject& parent) {
    UiScreen row = UiScreen::Clone(parent, "templates/FriendObject.json");
    auto& view = row.Add<FriendObject>("");
    view._nameLabel = &row.Get<Label>("NameLabel");
    view._onlineGo = &row.Object("OnlineGo");
    view._offlineGo = &row.Object("OfflineGo");
    view._inMatchGo = &row.Object("InMatchGo");
    view.ShowState(UserState::OFFLINE);
    return row.root();
}

void WireFriendPanel(SceneObject& mainGo, MainManager& main) {
    UiScreen panel = Panel(mainGo, "FriendMatchPanel", main);
    auto& list = panel.Add<FriendMatchManager>("");
    main._friendMatchManager = &list;
    list._scrollView = &panel.Get<ScrollView>("FriendScrollView");
    list._grid = &panel.Get<Grid>("FriendScrollView/FriendGrid");
    list._list = &list._grid->gameObject().AddComponent<RecycledList>();
    UiScreen::Template("templates/FriendObject.json");
    list._friendObject = FriendRow;
    list._friendRequestGo = &panel.Object("FriendRequestGo");
}

void WireSearchPanel(SceneObject& mainGo, MainManager& main, RequestMatchFriend& invitation) {
    UiScreen panel = UiScreen::Load(mainGo, "SearchMatchGo.json");
    panel.Add<Spin>("SearchLoading");
    main._searchLabel = &panel.Get<Label>("SearchLabel");
    // One cancel for every search: for a friend room it also withdraws the invitation.
    panel.OnClick("CancelSearchButton", [&invitation] { invitation.Reject(); });
    main._searchMatchGo = &panel.root();
}

RequestMatchFriend& WireInvitationPanel(SceneObject& mainGo, SceneObject& channel) {
    UiScreen panel = UiScreen::Load(mainGo, "RequestMatchFriend.json");
    auto& invitation = panel.Add<RequestMatchFriend>("");
    invitation._realTimeServerManager = &channel;
    invitation._userName = &panel.Get<Label>("UserName");
    panel.OnClick("AcceptButton", [&invitation] { invitation.Accept(); });
    panel.OnClick("RejectButton", [&invitation] { invitation.Reject(); });
    return invitation;
}

void WireRateUsPanel(SceneObject& mainGo, MainManager& main) {
    UiScreen panel = Panel(mainGo, "RateUsGo", main);
    SceneObject& rateUsGo = panel.root();
    main._rateUsGo = &rateUsGo;
    auto& rateUs = panel.Add<RateUsManager>("");
    for (const char* star : {"Star1", "Star2", "Star3", "Star4", "Star5"})
        rateUs._rateObjects.push_back(&panel.Add<RateUs>(std::string("RateObjects/") + star));
    panel.OnClick("SubmitButton", [&main, &rateUs, &rateUsGo] {
        rateUs.Submit();
        main.CloseGo(&rateUsGo);
    });
}

}  // namespace

void BuildChannels(SceneObject& root, SceneObject& matchGo, Services& services) {
    root.AddChild("MainManager");
    root.AddChild("TimeManager").AddComponent<TimeManager>();
    root.AddChild("ParticleManager").AddComponent<ParticleManager>();

    SceneObject& channelGo = root.AddChild("RealtimeServerManager");
    channelGo.SetActive(false);
    auto& channel = channelGo.AddComponent<RealtimeServerManager>();
    channel.onDesignEvent = Designed;
    services.matchChannel = &channel;
    auto& lobby = root.AddChild("RealtimeMainManager").AddComponent<RealtimeMainManager>();
    lobby._matchGo = &matchGo;
    lobby.onDesignEvent = Designed;
    services.lobby = &lobby;
}

void Build(SceneObject& root, SceneObject& mainGo, SceneObject& matchGo, const Services& services) {
    auto& main = root.Find("MainManager")->AddComponent<MainManager>(services);
    auto& particles = *root.Find("ParticleManager")->GetComponent<ParticleManager>();
    main._particleManager = &particles;
    SceneObject& channelGo = services.matchChannel->gameObject();
    if (auto* gm = matchGo.GetComponentInChildren<GameManager>(true)) gm->onDesignEvent = Designed;

    UiScreen menu = UiScreen::Load(mainGo, "MainMenuGo.json");
    WireMainMenu(menu, main);
    WireHeader(menu, main, particles);

    // Loaded before the registration panel, which a new device sees on top of it.
    UiScreen tutorial = UiScreen::Load(mainGo, "TutorialGo.json");
    tutorial.Add<TutorialManager>("", services).Bind(tutorial, menu.root());
    main._tutorialGo = &tutorial.root();

    // The panels the main menu's buttons open, in the order they are drawn.
    WireShopPanel(root, mainGo, menu, main, services);
    main._playerInfoPanel = &SocialPanels::PlayerInfo(mainGo, main);
    // The profile asks for the player's own record; the other panels just open.
    menu.OnClick("ProfileButton", [&main] { main.ShowInfo(); });
    OpenedBy(menu, "InboxButton", SocialPanels::Inbox(mainGo, main, menu.Object("InfoGo")), main);
    OpenedBy(menu, "LeaderboardButton", SocialPanels::Leaderboard(mainGo, main), main);
    UiScreen history = Panel(mainGo, "HistoryPanel", main);
    HistoryPanel::Build(history.root(), services);
    main._historyPanel = &history.root();
    OpenedBy(menu, "HistoryButton", history.root(), main);
    UiScreen setting = Panel(mainGo, "SettingPanel", main);
    root.AddChild("SettingManager").AddComponent<SettingManager>(services).Bind(setting);
    SceneObject& settingGo = setting.root();
    SceneObject& tutorialGo = tutorial.root();
    setting.OnClick("TutorialButton", [&main, &settingGo, &tutorialGo] {
        settingGo.SetActive(false);
        main.ChangeGo(&tutorialGo, main._mainGo);
    });
    OpenedBy(menu, "SettingButton", settingGo, main);

    WireRegisterPanel(mainGo, main);
    WireMatchPanel(mainGo, main);
    WireOfflinePanel(mainGo, menu, main);
    WireFriendPanel(mainGo, main);
    auto& invitation = WireInvitationPanel(mainGo, channelGo);
    main._requestMatchFriend = &invitation;
    WireSearchPanel(mainGo, main, invitation);

    WireRateUsPanel(mainGo, main);
    EconomyPanels::Build(root, mainGo, menu, main);

    particles._effectParent = &mainGo.AddChild("EffectParent");

    auto& music = mainGo.AddChild("MenuMusic").AddComponent<AudioSource>();
    music.clip = "music";
    music.mixerGroup = "music";
    music.loop = true;
    music.playOnEnable = true;
}

}  // namespace MenuScene
