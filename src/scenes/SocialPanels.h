#pragma once

#include "net/Services.h"

class MainManager;
class SceneObject;

// The social panels of the menu, loaded from their screen files under mainGo and wired: the profile
// (PlayerInfoPanel.json), the inbox with its message view (InboxPanel.json, rows
// templates/InboxObject.json) and the leaderboard (LeaderboardPanel.json, rows and the pinned own row
// templates/LeaderboardObject.json). The profile also takes over the header's profile button
// (MainManager::ShowInfo) and the lobby's friend handlers installed at sign-in. Each returns its panel.
//
// Rows are named after what they show: an inbox row after its title, a leaderboard row after the player.
namespace SocialPanels {

SceneObject& PlayerInfo(SceneObject& mainGo, MainManager& main, const Services& services);
// badge: the inbox badge on the menu.
SceneObject& Inbox(SceneObject& mainGo, MainManager& main, SceneObject& badge, const Services& services);
SceneObject& Leaderboard(SceneObject& mainGo, MainManager& main, const Services& services);

}  // namespace SocialPanels
