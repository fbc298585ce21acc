/*
 * Runs the main menu from sign-in to the start of a match. Start leads into Login, whose requests
 * gather their answers in _chain, and CompleteSignIn publishes them together to GameConstant, the
 * user record and the header. A match search switches the match channel on and watches it; the
 * channel's join message leads to LoadMatch, which hands over to the match scene. Callbacks that
 * need the controller hold a weak reference and look it up again, since an answer may come after
 * the scene is gone. Preferences keep the gold, xp and level last shown, so that RefreshUI can
 * tell what has grown.
 */
#include "menus/MainManager.h"

#include <algorithm>
#include <utility>

#include "avatar/AvatarModel.h"
#include "economy/AdvertReward.h"
#include "economy/PurchaseManager.h"
#include "economy/TimeManager.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/InboxManager.h"
#include "menus/MatchLostNotice.h"
#include "menus/ParticleManager.h"
#include "menus/RequestMatchFriend.h"
#include "menus/TutorialManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "net/ServerManager.h"

namespace {

// The message for the server's reason for refusing a registration; a reason this build does not know
// gets the general one.
std::string NameRefusalKey(const std::string& reason) {
    // "name_long" becomes the key "dialog_name_long"; a reason outside the list never becomes part
    // of a key, so adding one here also needs its dialog text.
    for (const char* known : {"name_empty", "name_long", "name_characters"}) {
        if (reason == known) return std::string("dialog_") + known;
    }
    return "dialog_name_refused";
}

// Rewards burst from the middle of the 1080 x 1920 screen (world units start at its bottom-left corner).
constexpr Vector3 kScreenCentre{540, 960, 0};

// A panel with a fade starts transparent; its tween (which acts on the panel's own widgets) brings it in.
void ResetFade(SceneObject* panel) {
    // A panel without a TweenAlpha is left as it is, because nothing would raise its alpha again
    // once it was set to 0.
    auto* fade = panel->GetComponent<TweenAlpha>();
    if (!fade) return;
    fade->ResetToBeginning();
    for (auto& c : panel->components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) w->SetAlpha(0);
}

void ShowLoading(DialogBox* dialog) {
    if (dialog) dialog->ShowLoading();
}

void CloseLoading(DialogBox* dialog) {
    if (dialog) dialog->CloseLoading();
}

}  // namespace

// The order matters: the kept match is recalled before Login because CompleteSignIn uses it up,
// and the one-shot flags are read after Login has been started.
void MainManager::Start() {
    RealtimeServerManager::ROOM_NAME.clear();
    // Every main scene after the process's first follows a match that ended here: it is forgotten.
    const bool first = !std::exchange(_mainSceneSeen, true);
    // Offline mode neither recalls nor forgets the kept match, yet the scene still counts as the
    // first one: _mainSceneSeen was set above in either mode.
    if (!GameConstant::OfflineMode) {
        if (first)
            _resumeMatch = Models::LiveMatch::Recall();
        else
            Models::LiveMatch::Forget();
    }
    TakeBackKey();
    if (_inputNameLabel) {
        // Enter in the name field confirms, as the button does.
        _inputNameLabel->onSubmit.Add([self = WeakRef<MainManager>()](const std::string&) {
            if (auto* m = self.get()) m->Register();
        });
    }
    Login();
    // The exchange clears the flag as it reads it, so the history opens once and not again in
    // later main scenes.
    if (std::exchange(OpenHistory, false)) ShowGo(_historyPanel);
    // Returning here skips the tutorial check, so the tutorial is not put up over a menu that is
    // already being left for a match.
    if (std::exchange(OpenOfflineMatch, false)) {
        OfflineMatch();
        return;
    }
    if (!Preferences::HasKey(PreferenceKeys::Tutorial)) {
        SetShown(_tutorialGo, true);
        SetShown(_mainGo, false);
    }
}

void MainManager::TakeBackKey() {
    auto* scenes = _services.scenes;
    if (!scenes) return;
    // A match puts its own action in place; the reload that ends it brings this one back.
    scenes->backAction = [self = WeakRef<MainManager>(), scenes = scenes->WeakRef<GameSceneManager>()] {
        // Back answers true when it has used the key. When it found nothing to close, or this
        // controller no longer exists, the key goes on to CloseGame.
        if (auto* m = self.get(); m && m->Back()) return;
        if (scenes) scenes->CloseGame();
    };
}

void MainManager::Update(float) {
    // After the sign-in the badge follows the countdowns: a claim restarts one, and one that runs out
    // while the menu shows makes its offer available.
    if (_shopBadgeFollows) RefreshShopBadge();
    // A panel that had to wait in the queue comes up here rather than in ShowOnItsOwn, so it is
    // put on the back key's stack at this point.
    if (_ownPanels.Update()) Opened(_ownPanels.showing());
}

// When Show answers false the panel is not recorded yet; Update does that once the queue shows it.
// Recording it early would put a hidden panel on the stack.
void MainManager::ShowOnItsOwn(SceneObject* panel) {
    if (_ownPanels.Show(panel)) Opened(panel);
}

void MainManager::RefreshShopBadge() {
    // The countdowns start from the user record's values at the sign-in.
    auto* time = TimeManager::Instance();
    // An offer counts as ready below zero, not at zero: with countdowns of 12, 0 and 3 the badge
    // stays hidden, and once one of them reaches -1 it shows. Without a TimeManager the free coin
    // video of the user record alone decides.
    bool offerReady = (time ? time->FreeVideoCoinRemainingTime()
                            : Models::User::Instance().freeCoinVideoList.remainingTime) < 0;
    if (time)
        for (const auto& [name, seconds] : time->ShopRemainingTime()) offerReady = offerReady || seconds < 0;
    SetShown(_shopInfoGo, offerReady);
}

// Tries three things in turn and stops at the first that applies: leaving the tutorial, cancelling
// the search, closing the panel opened last. The search comes before the panels because closing it
// must also deal with the channel.
bool MainManager::Back() {
    // The tutorial covers the menu and whatever opened it: the back key leaves it as its close control does.
    // A new device's registration stands above a tutorial that has not begun; there the key asks to quit.
    const bool registering = _registerPanel && _registerPanel->activeInHierarchy();
    if (!registering && _tutorialGo && _tutorialGo->activeInHierarchy()) {
        if (auto* tutorial = _tutorialGo->GetComponent<TutorialManager>()) tutorial->Exit();
        return true;
    }
    if (_searchMatchGo && _searchMatchGo->activeSelf()) {
        // The cancel button's own path, which also withdraws a friend invitation.
        if (_requestMatchFriend)
            _requestMatchFriend->Reject();
        else
            RejectMatch();
        return true;
    }
    // Panels closed by other means stay on the stack, so inactive entries are dropped until an
    // active one is found. With A and B stacked and B already hidden, one press discards B and
    // closes A.
    while (!_openPanels.empty()) {
        SceneObject* panel = _openPanels.back();
        _openPanels.pop_back();
        if (panel->activeSelf()) {
            CloseGo(panel);
            return true;
        }
    }
    return false;
}

// Also the point every retry returns to, so it may run many times in one scene; the handlers below
// are simply assigned again.
void MainManager::Login() {
    ShowLoading(_services.dialog);
    if (GameConstant::OfflineMode) {
        LoginOffline();
        return;
    }
    auto self = WeakRef<MainManager>();
    if (_services.matchChannel) {
        _services.matchChannel->OnJoinRecieve = [self] {
            if (auto* m = self.get()) m->LoadMatch();
        };
        // Holds the dialog and the scenes instead of this controller, so the notice does not
        // depend on the menu still being there when the match is lost.
        _services.matchChannel->onMatchLost = [dialog = _services.dialog, scenes = _services.scenes] {
            MatchLostNotice::Show(dialog, scenes);
        };
    }
    // Purchases an earlier run left unfinished, and those the market still holds, are completed first,
    // then the rewards of adverts an earlier run saw to their end, so the user record then read holds
    // their gold and the header shows it arriving.
    auto login = [self] {
        if (auto* m = self.get()) m->RequestLogin();
    };
    // RequestLogin is handed on as the last step of both stages, so it runs directly when there is
    // no AdvertReward or no PurchaseManager. A claim with negative gold carries no new balance and
    // leaves the header alone.
    auto adverts = [self, login] {
        auto* reward = AdvertReward::Instance();
        if (!reward) return login();
        reward->ClaimKept(
            [self](const Models::RewardClaim& claim) {
                if (auto* m = self.get(); m && claim.gold >= 0) m->SetGold(claim.gold);
            },
            login);
    };
    if (auto* purchases = PurchaseManager::Instance())
        purchases->CompleteUnfinished(adverts);
    else
        adverts();
}

// Has three outcomes: a user record starts the request chain, a device without a registration gets
// the name panel, and a failure waits for the retry. The loading indicator is closed only for the
// name panel, where the player has to type; during a retry it stays up.
void MainManager::RequestLogin() {
    auto self = WeakRef<MainManager>();
    _services.server->Login(
        [self](Models::User user) {
            if (auto* m = self.get()) m->OnLoginSucceed(std::move(user));
        },
        [self] {
            auto* m = self.get();
            if (!m) return;
            CloseLoading(m->_services.dialog);
            m->ShowRegisterPanel();
            if (m->_registerPanel) AnalyticsManager::NewDesignEvent("ui:show:" + m->_registerPanel->name);
        },
        [self] {
            if (auto* m = self.get()) m->StartRetry();
        });
}

// Plays on the record that CompleteSignIn saved at the last full sign-in. The lobby, the
// countdowns and the shop badge are not started here, since they belong to the online sign-in.
void MainManager::LoginOffline() {
    auto stored = Models::Parse<Models::User>(Preferences::GetString(PreferenceKeys::User));
    if (!stored) Log::Warning("stored user cannot be read; offline mode runs on an empty player");
    Models::User::SetInstance(stored.value_or(Models::User{}));
    SetShown(_showWhenLoginGo, true);
    RefreshUI(false);
    CloseLoading(_services.dialog);
}

// Collects the answers in _chain without touching GameConstant, so a chain that breaks halfway
// leaves the previous catalogue whole instead of mixing old and new lists.
void MainManager::OnLoginSucceed(Models::User user) {
    _chain = Chain{};
    Models::User::SetInstance(user);
    _chain.user = std::move(user);
    auto self = WeakRef<MainManager>();
    // Shared by all five requests. A failure at the inbox, for example, does not repeat the inbox
    // request alone: the retry goes through Login and the chain begins empty.
    auto fail = [self] {
        if (auto* m = self.get()) m->StartRetry();
    };
    auto* server = _services.server;
    // Strictly one after another: each request starts only once the previous one succeeded.
    server->GetMatches(
        [self, fail](std::vector<Models::Match> matches) {
            auto* m = self.get();
            if (!m) return;
            m->_chain.matches = std::move(matches);
            m->_services.server->GetShopCoin(
                [self, fail](std::vector<Models::ShopCoin> coins) {
                    auto* m = self.get();
                    if (!m) return;
                    m->_chain.shopCoin = std::move(coins);
                    m->_services.server->GetAssets(
                        [self, fail](std::vector<Models::Asset> assets) {
                            auto* m = self.get();
                            if (!m) return;
                            m->_chain.assets = std::move(assets);
                            m->_services.server->GetInbox(
                                [self, fail](std::vector<Models::Inbox> inbox) {
                                    auto* m = self.get();
                                    if (!m) return;
                                    m->_chain.inbox = std::move(inbox);
                                    m->_services.server->GetAvatars(
                                        [self](std::vector<Models::AvatarContent> avatars) {
                                            auto* m = self.get();
                                            if (!m) return;
                                            m->_chain.avatars = std::move(avatars);
                                            m->CompleteSignIn();
                                        },
                                        fail);
                                },
                                fail);
                        },
                        fail);
                },
                fail);
        },
        fail);
}

// Reached only when all requests have succeeded. The lists are published first, because the inbox,
// the header and a resumed match work from them.
void MainManager::CompleteSignIn() {
    CloseLoading(_services.dialog);
    GameConstant::ShopCoin = std::move(_chain.shopCoin);
    GameConstant::Matches = std::move(_chain.matches);
    GameConstant::Avatars = std::move(_chain.avatars);
    // Sorts by price and keeps the server's order among equals: prices 30, 10 (a), 10 (b) become
    // 10 (a), 10 (b), 30.
    std::stable_sort(_chain.assets.begin(), _chain.assets.end(),
                     [](const Models::Asset& a, const Models::Asset& b) { return a.price < b.price; });
    GameConstant::Assets = std::move(_chain.assets);
    GameConstant::Inboxes = std::move(_chain.inbox);
    if (auto* inbox = InboxManager::Instance()) inbox->Set();

    Models::User::SetInstance(_chain.user);
    const Models::User& user = Models::User::Instance();
    // This copy is what LoginOffline reads when the game next runs in offline mode.
    Preferences::SetString(PreferenceKeys::User, Models::Write(user));

    RefreshUI(false);

    // The countdowns have to be set up before RefreshShopBadge below reads them.
    auto* time = TimeManager::Instance();
    if (time) {
        time->Setup();
        time->SetShopRemainingTime();
    }
    SetShown(_showWhenLoginGo, true);

    auto self = WeakRef<MainManager>();
    auto* lobby = _services.lobby;
    if (lobby)
        lobby->OnStartMatchAction() = [self](const ::StartMatch& invitation) {
            if (auto* m = self.get()) m->ShowRequestMatch(invitation);
        };
    // Asks for a rating from the third win on, as long as the Rate key has not been stored.
    if (!Preferences::HasKey(PreferenceKeys::Rate) && user.win > 2) ShowOnItsOwn(_rateUsGo);
    if (lobby) lobby->AddPlayer(user);

    RefreshShopBadge();
    // Without a TimeManager there are no countdowns to follow, so the badge keeps the state just
    // computed.
    _shopBadgeFollows = time != nullptr;

    if (lobby) {
        // Whether the search panel is up must be read before RejectMatch, which hides it. The
        // notice appears only if this player was still waiting and had invited a friend by name; a
        // decline that comes after a cancel passes silently.
        lobby->OnRejectAction() = [self](const ::StartMatch&) {
            auto* m = self.get();
            if (!m) return;
            const std::string declinedBy = m->_invitedFriend;
            const bool waiting = m->_searchMatchGo && m->_searchMatchGo->activeSelf();
            m->RejectMatch();
            if (!waiting || declinedBy.empty()) return;
            if (auto* dialog = m->_services.dialog)
                dialog->ShowInfo(Localization::Format("ui_friend_declined", declinedBy));
        };
        lobby->OnAddFriendAation() = onFriendRequest;
        lobby->OnAcceptFriendAction() = onFriendAccepted;
        lobby->OnRefuseFriendAction() = onFriendRefused;
    }
    // Comes last because it leaves the menu. The kept match is taken out and reset first: a
    // moved-from optional still counts as filled, and a later sign-in would enter the match again.
    if (_resumeMatch) {
        Models::LiveMatch match = std::move(*_resumeMatch);
        _resumeMatch.reset();
        ResumeMatch(std::move(match));
    }
}

// Hiding the panel at once keeps the name from being sent twice while the request runs. Success
// signs in again to read the new record; a failed request also goes back through the login, which
// shows the panel again if the device is still unregistered; a refused name brings the panel back
// with the reason.
void MainManager::Register() {
    if (!_inputNameLabel || _inputNameLabel->text.empty()) return;
    SetShown(_registerPanel, false);
    // The request may take until the transfer gives up on a silent server; the indicator shows it runs.
    ShowLoading(_services.dialog);
    auto self = WeakRef<MainManager>();
    _services.server->Register(
        _inputNameLabel->text,
        [self] {
            if (auto* m = self.get()) m->Login();
        },
        [self] {
            auto* m = self.get();
            if (!m) return;
            CloseLoading(m->_services.dialog);
            m->StartRetry();
        },
        [self](const std::string& reason) {
            auto* m = self.get();
            if (!m) return;
            CloseLoading(m->_services.dialog);
            m->ShowRegisterPanel();
            if (auto* dialog = m->_services.dialog)
                dialog->ShowError(Localization::Get(NameRefusalKey(reason)));
        });
}

void MainManager::ShowRegisterPanel() {
    SetShown(_registerPanel, true);
}

// Waits as a routine, so the menu keeps running during the pause.
Routine MainManager::Retry() {
    co_await WaitSeconds{RetrySeconds};
    Login();
}

void MainManager::StartRetry() {
    StartRoutine(Retry());
}

// Activates the panel before playing its fade, which ResetFade has put back to transparent. In
// offline mode a panel that needs the server stays closed and is not put on the back key's stack.
void MainManager::ShowGo(SceneObject* showGo, bool needsServer) {
    if (!showGo) return;
    ResetFade(showGo);
    if (GameConstant::OfflineMode && needsServer) {
        if (auto* dialog = _services.dialog)
            dialog->ShowError(Localization::Get("dialog_offline_mode_error"));
        return;
    }
    showGo->SetActive(true);
    Opened(showGo);
    if (auto* fade = showGo->GetComponent<TweenAlpha>()) fade->PlayForward();
    AnalyticsManager::NewDesignEvent("ui:show:" + showGo->name);
}

// Leaves the panel's entry in _openPanels, where Back skips it as inactive. Resetting the fade
// here means the panel is transparent before it is next activated.
void MainManager::CloseGo(SceneObject* closeGo) {
    if (!closeGo) return;
    closeGo->SetActive(false);
    ResetFade(closeGo);
    AnalyticsManager::NewDesignEvent("ui:close:" + closeGo->name);
}

void MainManager::ChangeGo(SceneObject* showGo, SceneObject* closeGo) {
    if (!showGo || !closeGo) return;
    showGo->SetActive(true);
    closeGo->SetActive(false);
    // The main menu itself stays off the stack; otherwise the back key would close the menu and
    // leave nothing on screen.
    if (showGo != _mainGo) Opened(showGo);
    AnalyticsManager::NewDesignEvent("ui:show:" + showGo->name + ":close:" + closeGo->name);
}

// Opening a panel again moves its entry instead of adding a second one: with A, B, C stacked,
// opening A gives B, C, A.
void MainManager::Opened(SceneObject* panel) {
    if (!panel) return;
    std::erase(_openPanels, panel);
    _openPanels.push_back(panel);
}

void MainManager::ShowInfo() {
    if (showPlayerInfo) {
        showPlayerInfo(Models::User::Instance().ID);
        return;
    }
    ShowGo(_playerInfoPanel);
}

void MainManager::SetChannelActive(bool active) {
    // A channel that is switched off brings no more confirmations. A count left over would make
    // the next search take a real refusal for the answer to an old cancel.
    if (!active) _rejectsAwaited = 0;
    if (_services.matchChannel) _services.matchChannel->gameObject().SetActive(active);
}

void MainManager::HideSearch() {
    SetShown(_searchMatchGo, false);
    SetChannelActive(false);
}

// The channel has to be active before MatchMaking sends on it. The label and the invited friend
// are reset here, so WaitForFriend has to be called after this method, not before.
void MainManager::StartMatch(const std::string& matchName) {
    SetShown(_searchMatchGo, true);
    if (_searchLabel) _searchLabel->SetKey("ui_searching");
    _invitedFriend.clear();
    SetChannelActive(true);
    auto self = WeakRef<MainManager>();
    if (_services.matchChannel) {
        _services.matchChannel->onReject = [self] {
            auto* m = self.get();
            if (!m) return;
            // The confirmation of a cancel: the panel closed already; the channel goes once no new
            // search uses it.
            if (m->_rejectsAwaited > 0) {
                // If the player cancels and searches again at once, the count is 1 and the panel
                // is up: the first reject lowers the count to 0 and leaves the channel on for the
                // new search, and a second one ends that search.
                --m->_rejectsAwaited;
                if (!m->_searchMatchGo || !m->_searchMatchGo->activeSelf()) m->SetChannelActive(false);
                return;
            }
            // A refusal from the server (a fee no longer covered, a friend room that is gone) ends the
            // search instead of leaving the searching panel up.
            m->HideSearch();
        };
    }
    // Raising the number makes the watch of an earlier search stop at its next frame, so two
    // watches never judge the same search.
    StartRoutine(WatchSearch(++_search));
    MatchMaking(matchName);
}

void MainManager::WaitForFriend(const std::string& friendName) {
    _invitedFriend = friendName;
    SetFormat(_searchLabel, "ui_waiting_for_friend", {friendName});
}

// Checks once per frame, and ends without a notice when the search was replaced, cancelled or
// turned into a match.
Routine MainManager::WatchSearch(int search) {
    float unreachable = 0;
    while (true) {
        co_await NextFrame{};
        if (search != _search || !_searchMatchGo || !_searchMatchGo->activeSelf()) co_return;
        const bool connected = _services.matchChannel && _services.matchChannel->Connected();
        // Counts one unbroken outage: 6 seconds without a connection, one connected frame and 6
        // more seconds do not end the search, while 10 seconds in a row do. A missing channel
        // counts as unreachable.
        unreachable = connected ? 0 : unreachable + Time::deltaTime;
        if (unreachable < SearchConnectSeconds) continue;
        Log::Warning("the match channel cannot reach the server; the search gives up");
        HideSearch();
        if (auto* dialog = _services.dialog)
            dialog->ShowError(Localization::Get("dialog_search_connection_error"));
        co_return;
    }
}

// Needs at least one player in the match, since the room is read from the first. It goes straight
// to the scene loader and not through this class's LoadMatch, so the entrance fee is not taken off
// the stored gold again. The players are moved into Rejoin, so the match's other values are read
// before that.
void MainManager::ResumeMatch(Models::LiveMatch match) {
    Log::Debug("back into the match of room " + match.players[0].matchId);
    RealtimeServerManager::MATCH_NAME = match.matchName;
    GameConstant::MatchName = match.arena;
    SetChannelActive(true);
    if (_services.matchChannel) _services.matchChannel->Rejoin(std::move(match.players));
    if (auto* scenes = _services.scenes) scenes->LoadMatch(MatchSetup::OnlineMatch());
}

// Stores the name as well as sending it, because LoadMatch later finds the arena and its entrance
// fee by MATCH_NAME.
void MainManager::MatchMaking(const std::string& matchName) {
    RealtimeServerManager::MATCH_NAME = matchName;
    if (_services.matchChannel)
        _services.matchChannel->StartMatch(Models::User::Instance().deviceId, matchName);
}

void MainManager::LoadMatch() {
    Log::Debug("LOAD MATCH");
    // The search is over: from here the match's own rejoin keeps its channel through any outage, and
    // nothing of the search may give up on the channel or switch it off.
    ++_search;
    // With the handler gone, a late reject can no longer switch off the channel the match is
    // using. The match is then remembered so that the next run of the game can return to it.
    if (_services.matchChannel) {
        _services.matchChannel->onReject = nullptr;
        Models::LiveMatch::Remember(RealtimeServerManager::MATCH_NAME, GameConstant::MatchName,
                                    _services.matchChannel->TinyUsers());
    }
    const auto& matches = GameConstant::Matches;
    auto match = std::find_if(matches.begin(), matches.end(), [](const Models::Match& m) {
        return m.matchName == RealtimeServerManager::MATCH_NAME;
    });
    // Lowers only the last shown amount, not the user record. With 500 gold and an entrance of 100
    // the stored value becomes 400; if the next sign-in reports 600, RefreshUI sends 200 coins
    // flying, and if it reports 400, none.
    if (match != matches.end())
        Preferences::SetInt(PreferenceKeys::Gold, Models::User::Instance().gold - match->entrance);
    else
        Log::Debug("no arena " + RealtimeServerManager::MATCH_NAME + " for the stored gold");
    Log::Debug("LOAD MATCH 2");
    if (auto* scenes = _services.scenes) scenes->LoadMatch(MatchSetup::OnlineMatch());
}

// Serves both sides of an invitation. A player whose channel is off is not searching, so the
// invitation panel is closed; a searching player has the request withdrawn from the server.
void MainManager::RejectMatch() {
    const bool searching = _services.matchChannel && _services.matchChannel->gameObject().activeSelf();
    if (!searching) {
        if (_requestMatchFriend) _requestMatchFriend->gameObject().SetActive(false);
        HideSearch();
        return;
    }
    // The panel closes at once, whatever the server is doing; the channel stays for the confirmation.
    SetShown(_searchMatchGo, false);
    if (!_services.matchChannel->Connected()) {
        // Nothing queued on a channel that is not up has reached the server: there is nothing to take back.
        SetChannelActive(false);
        return;
    }
    // Counted before the request goes out, so that onReject recognises the answer as a
    // confirmation and not as a refusal by the server.
    ++_rejectsAwaited;
    _services.matchChannel->Reject();
}

void MainManager::OfflineMatch() {
    if (auto* scenes = _services.scenes) scenes->LoadMatch(MatchSetup::OfflineMatch());
    AnalyticsManager::NewDesignEvent("match:offline");
}

void MainManager::ComputerMatch(const std::string& level) {
    if (auto* scenes = _services.scenes) scenes->LoadMatch(MatchSetup::AgainstComputer(level));
    AnalyticsManager::NewDesignEvent("match:computer:" + level);
}

// An invitation that arrives in a scene without the invitation panel is ignored.
void MainManager::ShowRequestMatch(const ::StartMatch& startMatch) {
    if (!_requestMatchFriend) return;
    _requestMatchFriend->gameObject().SetActive(true);
    _requestMatchFriend->Set(startMatch);
}

// Compares the user record with the values stored at the last refresh, then stores the new ones,
// so each gain is animated once. Missing keys are filled with the current values first, which
// keeps a fresh install from celebrating gold it started with.
void MainManager::RefreshUI(bool force) {
    const Models::User& user = Models::User::Instance();
    if (!Preferences::HasKey(PreferenceKeys::Gold)) Preferences::SetInt(PreferenceKeys::Gold, user.gold);
    if (!Preferences::HasKey(PreferenceKeys::Trophy)) Preferences::SetInt(PreferenceKeys::Trophy, user.xp);

    if (_nameLabel) _nameLabel->text = user.name;

    const std::int32_t storedGold = Preferences::GetInt(PreferenceKeys::Gold);
    if (!force && storedGold < user.gold && _particleManager)
        _particleManager->SetCoin(kScreenCentre, user.gold - storedGold);
    Preferences::SetInt(PreferenceKeys::Gold, user.gold);

    // The Trophy key holds xp, not the trophy count: the burst follows user.xp, while the trophy
    // label below shows user.trophy.
    if (!force && Preferences::GetInt(PreferenceKeys::Trophy) < user.xp && _particleManager)
        _particleManager->SetXp(kScreenCentre);
    Preferences::SetInt(PreferenceKeys::Trophy, user.xp);

    const auto [required, level] = GameConstant::GetRequireXpAndLevel(user.xp);
    if (!Preferences::HasKey(PreferenceKeys::Level)) Preferences::SetInt(PreferenceKeys::Level, level);
    // Several levels gained at once give one panel: with 3 stored and level 5 reached, it shows 5.
    // The stored level is never lowered here, and a forced refresh can open the panel too.
    if (Preferences::GetInt(PreferenceKeys::Level) < level) {
        Preferences::SetInt(PreferenceKeys::Level, level);
        ShowOnItsOwn(_newLevelGo);
        if (_newLevelLabel) _newLevelLabel->text = std::to_string(level);
    }

    RefreshAvatar(user.avatarItems);

    SetText(_goldLabel, NumberFormat::Whole(user.gold));
    SetText(_trophyLabel, NumberFormat::Whole(user.trophy));
    if (_xoProgress) _xoProgress->value = GameConstant::GetXpProgress(user.xp);
    SetFormat(_levelLabel, "ui_main_user_level", {NumberFormat::Whole(level)});
}

// Works on a copy of the record and puts it back whole. The forced refresh sets the stored gold to
// the new amount without flying coins, so a later unforced refresh does not animate the same gain.
void MainManager::SetGold(std::int32_t newGold) {
    Models::User user = Models::User::Instance();
    user.gold = newGold;
    Models::User::SetInstance(std::move(user));
    RefreshUI(true);
}

void MainManager::RefreshAvatar(const std::vector<Models::UserAvatar>& avatars) {
    if (drawAvatar) drawAvatar(avatars);
}

void MainManager::Bind(const UiScreen& menu) {
    _mainGo = &menu.root();
    _showWhenLoginGo = &menu.Object("ShowWhenLoginGo");
    _shopInfoGo = &menu.Object("ShopInfoGo");
    // The button handlers read the panel pointers when pressed, not now, so the scene may fill
    // them in after Bind; ShowGo ignores a null panel.
    menu.OnClick("PlayButton", [this] { ShowGo(_matchPanelGo); });
    menu.OnClick("FriendMatchButton", [this] {
        if (_friendMatchManager) ShowGo(&_friendMatchManager->gameObject());
    });

    auto& avatar = menu.Get<AvatarModel>("Header/AvatarModel");
    _avatarModel = &avatar.gameObject();
    // Keeps a weak reference to the avatar, so a redraw after the model is destroyed does nothing.
    drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& list) {
        if (auto* model = ref.get()) model->Build(list);
    };
    _nameLabel = &menu.Get<Label>("Header/NameLabel");
    _levelLabel = &menu.Get<Label>("Header/LevelLabel");
    _xoProgress = &menu.Get<ProgressBar>("Header/XoProgress");
    _goldLabel = &menu.Get<Label>("Header/GoldLabel");
    _trophyLabel = &menu.Get<Label>("Header/TrophyLabel");

    SceneObject& newLevel = menu.Object("NewLevelGo");
    _newLevelGo = &newLevel;
    _newLevelLabel = &menu.Get<Label>("NewLevelGo/NewLevelLabel");
    menu.OnClick("NewLevelGo/NewLevelCloseButton", [&newLevel] { newLevel.SetActive(false); });
}

// Has to run before Start, which attaches the Enter key to the name field only if the field is
// already known.
void MainManager::BindRegisterPanel(const UiScreen& panel) {
    _registerPanel = &panel.root();
    _inputNameLabel = &panel.Get<InputField>("InputNameLabel");
    panel.OnClick("RegisterButton", [this] { Register(); });
}

// Without this panel a search has no watch: WatchSearch stops at its first check when
// _searchMatchGo is null.
void MainManager::BindSearchPanel(const UiScreen& panel) {
    _searchMatchGo = &panel.root();
    _searchLabel = &panel.Get<Label>("SearchLabel");
}
