/*
 * Builds the menu in two steps around the match part. BuildChannels creates the controller objects
 * and the two realtime channels under root and writes the channels into the shared services; Build
 * then attaches MainManager, loads the screens and wires them. MainManager is the hub: panel
 * buttons call its ShowGo and CloseGo, and it keeps pointers to panels and controllers made here.
 * Click handlers capture components and scene objects by reference, so these must live as long as
 * the buttons.
 */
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
    // The name gives both the file and the button: ShopPanel loads ShopPanel.json and wires
    // ShopPanelCloseButton, so a panel file without that button does not fit here. The handler
    // keeps the panel's object, since screen itself is only a local.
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
    ShopManager& shop = ShopPanel::Build(screen, main, services);
    AvatarEditor::Build(screen.Object("AvatarPage"), main, shop, services);
    StorePanel::Build(root, mainGo, shop, main, services);
    menu.OnClick("ShopButton", [&shop] { shop.ShowCoin(); });
    // The header's avatar opens the editor too.
    menu.Object("Header/AvatarModel").AddComponent<Button>().onClick.push_back([&shop] {
        shop.ShowAvatar();
    });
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
        // For the first row this wires ComputerLevels/EasyButton to ComputerMatch("easy"). The
        // level is copied into the handler because l and levels are gone once this function
        // returns.
        panel.OnClick(std::string("ComputerLevels/") + l.button,
                      [&main, level = std::string(l.level)] { main.ComputerMatch(level); });
    }
}

void WireRegisterPanel(SceneObject& mainGo, MainManager& main) {
    main.BindRegisterPanel(UiScreen::Load(mainGo, "RegisterPanel.json"));
}

void WireMatchPanel(SceneObject& mainGo, MainManager& main, const Services& services) {
    UiScreen panel = Panel(mainGo, "MatchPanel", main);
    main._matchPanelGo = &panel.root();
    panel.Add<MatchPanelManager>("", services).Bind(panel);
}

void WireFriendPanel(SceneObject& mainGo, MainManager& main, const Services& services) {
    UiScreen panel = Panel(mainGo, "FriendMatchPanel", main);
    auto& list = panel.Add<FriendMatchManager>("", services);
    main._friendMatchManager = &list;
    // Loads the row file ahead of the first row, so a faulty one stops the build here and not when
    // a friend is listed.
    UiScreen::Template("templates/FriendObject.json");
    // Makes one row per call under the given parent. Services is copied into the function because
    // list may call it after this one has returned.
    list.Bind(panel, [services](SceneObject& parent) -> SceneObject& {
        UiScreen row = UiScreen::Clone(parent, "templates/FriendObject.json");
        row.Add<FriendObject>("", services).Bind(row);
        return row.root();
    });
}

// The panel has no close button wired here; cancelling goes through the invitation, which must
// therefore exist before this runs.
void WireSearchPanel(SceneObject& mainGo, MainManager& main, RequestMatchFriend& invitation) {
    UiScreen panel = UiScreen::Load(mainGo, "SearchMatchGo.json");
    panel.Add<Spin>("SearchLoading");
    main.BindSearchPanel(panel);
    // One cancel for every search: for a friend room it also withdraws the invitation.
    panel.OnClick("CancelSearchButton", [&invitation] { invitation.Reject(); });
}

RequestMatchFriend& WireInvitationPanel(SceneObject& mainGo, const Services& services) {
    UiScreen panel = UiScreen::Load(mainGo, "RequestMatchFriend.json");
    auto& invitation = panel.Add<RequestMatchFriend>("", services);
    invitation.Bind(panel);
    return invitation;
}

void WireRateUsPanel(SceneObject& mainGo, MainManager& main, const Services& services) {
    UiScreen panel = Panel(mainGo, "RateUsGo", main);
    SceneObject& rateUsGo = panel.root();
    main._rateUsGo = &rateUsGo;
    auto& rateUs = panel.Add<RateUsManager>("", services);
    rateUs.Bind(panel);
    // Submits first, then closes. The panel's own RateUsGoCloseButton, wired by Panel, closes
    // without submitting.
    panel.OnClick("SubmitButton", [&main, &rateUs, &rateUsGo] {
        rateUs.Submit();
        main.CloseGo(&rateUsGo);
    });
}

}  // namespace

// Writes the channels into services, so whatever is built before this call sees those members as
// they were given. MainManager is only an empty object here: its component is added in Build,
// which finds the object by name.
void BuildChannels(SceneObject& root, SceneObject& matchGo, Services& services) {
    root.AddChild("MainManager");
    root.AddChild("TimeManager").AddComponent<TimeManager>();
    root.AddChild("ParticleManager").AddComponent<ParticleManager>();

    SceneObject& channelGo = root.AddChild("RealtimeServerManager");
    // Switched off before the component is attached, so the channel component never sits on an
    // active object during this step.
    channelGo.SetActive(false);
    auto& channel = channelGo.AddComponent<RealtimeServerManager>();
    channel.onDesignEvent = Designed;
    services.matchChannel = &channel;
    auto& lobby = root.AddChild("RealtimeMainManager").AddComponent<RealtimeMainManager>();
    lobby._matchGo = &matchGo;
    lobby.onDesignEvent = Designed;
    services.lobby = &lobby;
}

// Needs BuildChannels to have run on the same root, since it looks up the MainManager and
// ParticleManager objects by name and relies on finding them.
void Build(SceneObject& root, SceneObject& mainGo, SceneObject& matchGo, const Services& services) {
    auto& main = root.Find("MainManager")->AddComponent<MainManager>(services);
    auto& particles = *root.Find("ParticleManager")->GetComponent<ParticleManager>();
    main._particleManager = &particles;
    // A match part without a GameManager is accepted and simply gets no handler. The handler
    // forwards to the same analytics call as the one OnlineMatchScreen::Build sets, so replacing
    // that one changes nothing.
    if (auto* gm = matchGo.GetComponentInChildren<GameManager>(true)) gm->onDesignEvent = Designed;

    UiScreen menu = UiScreen::Load(mainGo, "MainMenuGo.json");
    main.Bind(menu);

    // Loaded before the registration panel, which a new device sees on top of it.
    UiScreen tutorial = UiScreen::Load(mainGo, "TutorialGo.json");
    tutorial.Add<TutorialManager>("", services).Bind(tutorial, menu.root());
    main._tutorialGo = &tutorial.root();

    // The panels the main menu's buttons open, in the order they are drawn.
    WireShopPanel(root, mainGo, menu, main, services);
    main._playerInfoPanel = &SocialPanels::PlayerInfo(mainGo, main, services);
    // The profile asks for the player's own record; the other panels just open.
    menu.OnClick("ProfileButton", [&main] { main.ShowInfo(); });
    // Inbox is an argument, so the panel is built before its button is wired; the badge it takes
    // lives on the menu, which has to be loaded by then.
    OpenedBy(menu, "InboxButton", SocialPanels::Inbox(mainGo, main, menu.Object("InfoGo"), services), main);
    OpenedBy(menu, "LeaderboardButton", SocialPanels::Leaderboard(mainGo, main, services), main);
    UiScreen history = Panel(mainGo, "HistoryPanel", main);
    HistoryPanel::Build(history.root(), services);
    main._historyPanel = &history.root();
    OpenedBy(menu, "HistoryButton", history.root(), main);
    UiScreen setting = Panel(mainGo, "SettingPanel", main);
    root.AddChild("SettingManager").AddComponent<SettingManager>(services).Bind(setting);
    SceneObject& settingGo = setting.root();
    SceneObject& tutorialGo = tutorial.root();
    SceneObject& menuGo = menu.root();
    setting.OnClick("TutorialButton", [&main, &settingGo, &tutorialGo, &menuGo] {
        settingGo.SetActive(false);
        main.ChangeGo(&tutorialGo, &menuGo);
    });
    OpenedBy(menu, "SettingButton", settingGo, main);

    WireRegisterPanel(mainGo, main);
    WireMatchPanel(mainGo, main, services);
    WireOfflinePanel(mainGo, menu, main);
    WireFriendPanel(mainGo, main, services);
    // Made before the search panel, whose cancel button holds a reference to it.
    auto& invitation = WireInvitationPanel(mainGo, services);
    main._requestMatchFriend = &invitation;
    WireSearchPanel(mainGo, main, invitation);

    WireRateUsPanel(mainGo, main, services);
    EconomyPanels::Build(root, mainGo, menu, main, services);

    // Bound only now, though created in BuildChannels, because it needs the loaded menu and the
    // new EffectParent object.
    particles.Bind(menu, mainGo.AddChild("EffectParent"));

    auto& music = mainGo.AddChild("MenuMusic").AddComponent<AudioSource>();
    music.clip = "music";
    music.mixerGroup = "music";
    music.loop = true;
    music.playOnEnable = true;
}

}  // namespace MenuScene
