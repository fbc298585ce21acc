#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "menus/LiveMatch.h"
#include "menus/PanelQueue.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"

class FriendMatchManager;
class ParticleManager;
class RequestMatchFriend;
class UiScreen;

// The main scene's menu controller: signs the device in (or runs on the stored player in offline mode),
// draws the menu header, opens and closes the menu's panels and starts matches (arena search, friend
// match, offline match). The sign-in chain runs when the controller starts; every failure in it is
// retried from the login after RetrySeconds, without limit.
class MainManager : public SceneSingleton<MainManager> {
  public:
    static constexpr double RetrySeconds = 5;
    // A search whose channel cannot reach the server for this long gives up with a notice.
    static constexpr float SearchConnectSeconds = 10;
    // Set when the first start chose to play on this device: the main scene opens the offline match as
    // soon as it is created.
    static inline bool OpenOfflineMatch = false;
    // Set when a replay is opened from the match history: the main scene made when the replay is left
    // opens the history again.
    static inline bool OpenHistory = false;

    explicit MainManager(Services services) : _services(services) {}

    void Start() override;
    void Update(float dt) override;

    void Login();
    void Register();
    void ShowRegisterPanel();
    Routine Retry();

    // In offline mode a panel that needs the server shows an error instead.
    void ShowGo(SceneObject* showGo, bool needsServer = true);
    void CloseGo(SceneObject* closeGo);
    void ChangeGo(SceneObject* showGo, SceneObject* closeGo);
    // Puts a panel that its own part has just shown on top of those the back key closes.
    void Opened(SceneObject* panel);
    void ShowInfo();

    void StartMatch(const std::string& matchName);
    void MatchMaking(const std::string& matchName);
    void LoadMatch();
    void RejectMatch();
    // Two players on this device.
    void OfflineMatch();
    // The player against the computer at a level ("easy", "medium", "hard"), on this device.
    void ComputerMatch(const std::string& level);
    void ShowRequestMatch(const ::StartMatch& startMatch);
    // The inviting player's search shows whom it waits for; a decline names them.
    void WaitForFriend(const std::string& friendName);
    // The back key in the menu: cancels a search, or closes the panel opened last. False when there was
    // neither (the key then asks whether to quit).
    bool Back();

    // Redraws the header; unless forced, animates what grew since it was last shown.
    void RefreshUI(bool force);
    void SetGold(std::int32_t newGold);
    void RefreshAvatar(const std::vector<Models::UserAvatar>& avatars);

    // Seams for the parts that are filled in elsewhere: the avatar drawing of the header, the shop's gold
    // page, the player profile. Unset, RefreshAvatar draws nothing and the other two open their panels.
    std::function<void(const std::vector<Models::UserAvatar>&)> drawAvatar;
    std::function<void()> showShopCoin;
    std::function<void(std::uint32_t userId)> showPlayerInfo;
    // The lobby's friend-request and friend-accepted handlers, installed at the end of the sign-in.
    std::function<void(const AddFriendStruct&)> onFriendRequest;
    std::function<void(const AcceptFriendStruct&)> onFriendAccepted;
    std::function<void(const RefuseFriendStruct&)> onFriendRefused;

    // Takes the menu's own widgets from the main menu (MainMenuGo.json): "ShowWhenLoginGo", "ShopInfoGo",
    // the header ("Header/NameLabel", "LevelLabel", "XoProgress", "GoldLabel", "TrophyLabel",
    // "AvatarModel") and "NewLevelGo" with "NewLevelLabel" and "NewLevelCloseButton"; "PlayButton" and
    // "FriendMatchButton" open their panels. Throws UiError naming the file and the path of a missing
    // widget.
    void Bind(const UiScreen& menu);
    // The registration panel (RegisterPanel.json): "InputNameLabel" and "RegisterButton".
    void BindRegisterPanel(const UiScreen& panel);
    // The searching panel (SearchMatchGo.json): its text "SearchLabel".
    void BindSearchPanel(const UiScreen& panel);

    // The panels the menu opens and closes, made by the scene from their own files.
    SceneObject* _rateUsGo = nullptr;
    SceneObject* _tutorialGo = nullptr;
    SceneObject* _matchPanelGo = nullptr;
    SceneObject* _shopPanel = nullptr;
    SceneObject* _playerInfoPanel = nullptr;
    SceneObject* _historyPanel = nullptr;
    RequestMatchFriend* _requestMatchFriend = nullptr;
    FriendMatchManager* _friendMatchManager = nullptr;
    ParticleManager* _particleManager = nullptr;

  private:
    Services _services;
    SceneObject* _mainGo = nullptr;
    SceneObject* _registerPanel = nullptr;
    InputField* _inputNameLabel = nullptr;
    SceneObject* _showWhenLoginGo = nullptr;
    SceneObject* _shopInfoGo = nullptr;
    Label* _nameLabel = nullptr;
    Label* _goldLabel = nullptr;
    Label* _trophyLabel = nullptr;
    ProgressBar* _xoProgress = nullptr;
    Label* _levelLabel = nullptr;
    SceneObject* _avatarModel = nullptr;
    SceneObject* _newLevelGo = nullptr;
    Label* _newLevelLabel = nullptr;
    SceneObject* _searchMatchGo = nullptr;
    Label* _searchLabel = nullptr;
    // Set by the sign-in; from then on the shop badge follows the countdowns.
    bool _shopBadgeFollows = false;
    void RefreshShopBadge();
    // A panel that opens by itself (not at the player's press) waits for the one of them showing; the
    // back key closes it as it closes the panels the player opened.
    void ShowOnItsOwn(SceneObject* panel);
    PanelQueue _ownPanels;
    void RequestLogin();
    void LoginOffline();
    void OnLoginSucceed(Models::User user);
    void CompleteSignIn();
    // Goes back into the match the game was playing when it last stopped (see Models::LiveMatch).
    void ResumeMatch(Models::LiveMatch match);
    void StartRetry();
    void SetChannelActive(bool active);
    void HideSearch();
    void TakeBackKey();
    // Ends the search number `search` once its channel has been unable to reach the server for
    // SearchConnectSeconds in a row; a found match ends the watch.
    Routine WatchSearch(int search);

    // What the chain has received so far; dropped when it starts again.
    struct Chain {
        Models::User user;
        std::vector<Models::Match> matches;
        std::vector<Models::ShopCoin> shopCoin;
        std::vector<Models::Asset> assets;
        std::vector<Models::Inbox> inbox;
        std::vector<Models::AvatarContent> avatars;
    };
    Chain _chain;
    // Panels opened through ShowGo, ChangeGo or Opened, the last one on top, each once.
    std::vector<SceneObject*> _openPanels;
    // Whether a main scene was made before in this process: only the first may resume a live match.
    static inline bool _mainSceneSeen = false;
    std::optional<Models::LiveMatch> _resumeMatch;
    // Numbers the searches, so that a watch ends with its own search.
    int _search = 0;
    // Cancels sent whose confirmation ("reject") has not come back yet.
    int _rejectsAwaited = 0;
    std::string _invitedFriend;
};
