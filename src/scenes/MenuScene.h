#pragma once
#include "net/Services.h"

class SceneObject;

// The menu part of the scene "Main", loaded under mainGo from its screen files (MainMenuGo.json with the
// header, one file per panel, templates/ArenaRow.json and templates/FriendObject.json for the rows) and
// wired here: the header, the main menu, the registration panel, the arena and friend lists, the searching
// and invitation panels and the other menu panels; plus, under root, the menu's controllers and the two
// realtime channels (the in-match channel's object stays off until a search starts). Throws UiError when
// a file lacks what the wiring needs.
//
// Object names: "MainManager", "TimeManager", "ParticleManager", "RealtimeServerManager",
// "RealtimeMainManager" (root); under mainGo: "ShowWhenLoginGo" (inactive) with the header ("NameLabel",
// "GoldLabel", "TrophyLabel", "XoProgress", "LevelLabel", "AvatarModel", "NewLevelGo" with
// "NewLevelLabel" and "NewLevelCloseButton") and "ShopInfoGo"; "MainMenuGo" (the main menu) with
// "PlayButton", "FriendMatchButton", "OfflineMatchButton", "FreeCoinButton", "FortuneButton", "ShopButton",
// "ProfileButton", "InboxButton", "LeaderboardButton", "HistoryButton", "SettingButton"; "RegisterPanel" with
// "InputNameLabel" and "RegisterButton"; "MatchPanel" (arena rows under "MatchGrid", each named after
// its matchName with "MatchNameLabel", "EntranceLabel", "WinLabel", "LoseLabel"); "FriendMatchPanel"
// (rows under "FriendGrid", named after the friend, with "NameLabel", "OnlineGo", "OfflineGo",
// "InMatchGo"; "FriendRequestGo" when there are none); "SearchMatchGo" with "CancelSearchButton";
// "RequestMatchFriend" with "UserName", "AcceptButton", "RejectButton"; "PlayerInfoPanel",
// "InboxPanel" (its badge "InfoGo" by "InboxButton") and "LeaderboardPanel", filled as SocialPanels.h
// tells; the panels "ShopPanel", "HistoryPanel", "SettingPanel", "TutorialGo" and "RateUsGo" (stars
// "Star1".."Star5" under "RateObjects", "SubmitButton", which also closes it); every panel closes with
// "<panel>CloseButton"; "EffectParent" holds the coin and experience flights.
namespace MenuScene {
// Makes the menu's objects under root in their update order, with the two channels, and puts the
// channels into services: the match part, built next, is handed them too.
void BuildChannels(SceneObject& root, SceneObject& matchGo, Services& services);
// The rest, once the match part is built; services as BuildChannels left it.
void Build(SceneObject& root, SceneObject& mainGo, SceneObject& matchGo, const Services& services);
}  // namespace MenuScene
