#pragma once

class MainManager;
class SceneObject;

// The social panels of the menu: the profile, the inbox (with its message view and the badge on the
// menu) and the leaderboard, each filling a panel made by the menu, plus the wiring of the header's
// profile button and of the lobby's friend handlers.
//
// Object names: in "PlayerInfoPanel": "LoadingGo", "AvatarModel", "NameLabel", "LevelLabel", "TagLabel",
// "CopyButton", "WinLabel", "LoseLabel", "PieceSprite", "WallSprite", "FriendRequest", "SendRequestGo"
// with "InputField" and "SendButton". In "InboxPanel": rows under "InboxGrid" named after their title,
// each with "TitleLabel", "ViewBtn", "AcceptBtn"; "MessagePanel" with "MessageTitleLabel",
// "MessageLabel", "MoreBtn", "MessagePanelCloseButton". "InfoGo" is the inbox badge on the menu. In
// "LeaderboardPanel": rows under "LeaderboardGrid" named after the player, each with "RankLabel",
// "NameLabel", "ScoreLabel", "GoldGo", "SilverGo", "BronzeGo"; the pinned row "MyLeaderboard".
namespace SocialPanels {

void BuildPlayerInfo(SceneObject& panel, MainManager& main);
void BuildInbox(SceneObject& panel, SceneObject& badge);
void BuildLeaderboard(SceneObject& panel);

}  // namespace SocialPanels
