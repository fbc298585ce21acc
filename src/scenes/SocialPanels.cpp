/*
 * Loads and wires three menu panels, each through LoadPanel, which adds the close button, followed
 * by the panel's manager component. The list panels get their rows from Rows, and the profile also
 * fills MainManager's callbacks for showing a player and for friend events. Those callbacks can
 * outlive the call that sets them, so they hold copies of services or a weak reference, not
 * references to the arguments.
 */
#include "scenes/SocialPanels.h"

#include "engine/UiScreen.h"
#include "menus/FriendEvents.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "menus/MainManager.h"
#include "menus/PlayerInfoManager.h"

namespace SocialPanels {
namespace {

UiScreen LoadPanel(SceneObject& mainGo, MainManager& main, const std::string& file) {
    UiScreen screen = UiScreen::Load(mainGo, file);
    SceneObject& panel = screen.root();
    // The root object's name forms the button's name: a root called InboxPanel needs
    // InboxPanelCloseButton.
    screen.OnClick(panel.name + "CloseButton", [&main, &panel] { main.CloseGo(&panel); });
    return screen;
}

// A list's rows from templates/<list>Object.json, checked now so that a faulty row file fails the wiring.
template <class Row>
Prefab Rows(const std::string& list) {
    const std::string file = "templates/" + list + "Object.json";
    UiScreen::Template(file);
    // For the list name Inbox the file is templates/InboxObject.json; it is captured by value
    // because rows are cloned after this function returns.
    return [file](SceneObject& parent) -> SceneObject& {
        UiScreen row = UiScreen::Clone(parent, file);
        row.Add<Row>("").Bind(row);
        return row.root();
    };
}

}  // namespace

SceneObject& PlayerInfo(SceneObject& mainGo, MainManager& main, const Services& services) {
    UiScreen screen = LoadPanel(mainGo, main, "PlayerInfoPanel.json");
    SceneObject& panel = screen.root();
    auto& info = screen.Add<PlayerInfoManager>("", services);
    info.Bind(screen);
    info.onOpened = [&main, &panel] { main.Opened(&panel); };
    main.showPlayerInfo = [ref = info.WeakRef<PlayerInfoManager>()](std::uint32_t userId) {
        // After the profile component is destroyed the request is dropped silently.
        if (auto* profile = ref.get()) profile->Set(userId);
    };
    main.onFriendRequest = [services](const AddFriendStruct& request) {
        FriendEvents::OnAddFriend(services, request);
    };
    main.onFriendAccepted = [services](const AcceptFriendStruct& accepted) {
        FriendEvents::OnAcceptFriend(services, accepted);
    };
    main.onFriendRefused = [services](const RefuseFriendStruct& refusal) {
        FriendEvents::OnRefuseFriend(services, refusal);
    };
    return panel;
}

SceneObject& Inbox(SceneObject& mainGo, MainManager& main, SceneObject& badge, const Services& services) {
    UiScreen screen = LoadPanel(mainGo, main, "InboxPanel.json");
    auto& inbox = screen.Add<InboxManager>("", services);
    inbox.Bind(screen, Rows<InboxObject>("Inbox"), badge);
    SceneObject& messageGo = screen.Object("MessagePanel");
    // The message view belongs to the inbox's screen and reports its own opening to MainManager.
    inbox.onMessageOpened = [&main, &messageGo] { main.Opened(&messageGo); };
    return screen.root();
}

SceneObject& Leaderboard(SceneObject& mainGo, MainManager& main, const Services& services) {
    UiScreen screen = LoadPanel(mainGo, main, "LeaderboardPanel.json");
    screen.Add<LeaderboardManager>("", services).Bind(screen, Rows<LeaderboardObject>("Leaderboard"));
    return screen.root();
}

}  // namespace SocialPanels
