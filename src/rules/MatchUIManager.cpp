/*
 * Drives the match screen from the controller's callbacks and a per-frame clock. Start wires one
 * of three cases: offline, replay or live online, the last taking its result from the realtime
 * channel instead of the controller. Each announced turn goes through ChangeTurn, which refills
 * both clocks and picks the one Update runs down. Results from either source end in
 * OnEndMatchReceive, which marks the match over and so stops the clocks.
 */
#include "rules/MatchUIManager.h"

#include <string>

#include "engine/SceneObject.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"
#include "rules/EndmatchManager.h"
#include "rules/GameManager.h"
#include "rules/GameSceneManager.h"

void MatchUIManager::TakeTurnAnnouncements() {
    auto* gm = GameManager::Instance();
    if (!gm) return;
    // Set only once a controller was found, so that Start tries again when there was none at
    // OnEnable.
    _tookTurns = true;
    // This screen's handler replaces any set before; the computer opponent adds its own later.
    gm->OnChangeTurn.Clear();
    gm->OnChangeTurn.Add([self = WeakRef<MatchUIManager>()](PlayerType turnType) {
        if (self) self->ChangeTurn(turnType);
    });
}

void MatchUIManager::OnEnable() {
    TakeTurnAnnouncements();
}

void MatchUIManager::Start() {
    // Normally done when switched on; taking them again now would drop the computer opponent's handler.
    if (!_tookTurns) TakeTurnAnnouncements();
    // Comes before the controller check, so the clocks and bars start full even without one.
    ResetTimer();
    auto* gm = GameManager::Instance();
    if (!gm) return;
    auto self = WeakRef<MatchUIManager>();
    gm->_onEndReplay = [self] {
        if (self) self->ShowEndReplay();
    };
    gm->onTimeUp = [self] {
        if (self) self->ShowTimeUp();
    };
    // A replay also runs with ONLINE set, so it is told apart from a live match only in the next
    // branch.
    if (!GameManager::ONLINE) {
        gm->onEndMatch = [self](const EndMatchStruct& result) {
            if (self) self->OnEndMatchReceive(result);
        };
        SetText(_playerName, Models::User::Instance().name);
        SetText(_rivalName, Models::User::Instance().name);
    } else if (gm->IsReplay()) {
        // Each name stands by its pawn: a replay watched from player two's side shows a turned board.
        const auto& log = gm->ReplayLog();
        const bool fromOne = GameManager::ReplaySeenFromPlayerOne(log);
        SetText(_playerName, fromOne ? log.playerOneName : log.playerTwoName);
        SetText(_rivalName, fromOne ? log.playerTwoName : log.playerOneName);
        if (_replayGo) _replayGo->SetActive(true);
        SetShown(_addWallGo, false);
        SetShown(_chatButtonGo, false);
    } else {
        StartLiveOnline();
    }
}

void MatchUIManager::StartLiveOnline() {
    SetShown(_addWallGo, true);
    SetShown(_chatButtonGo, true);
    auto* channel = RealtimeServerManager::Instance();
    if (!channel) return;
    const auto& users = channel->TinyUsers();
    if (users.size() >= 2) {
        // The room's order is not this screen's order. If this device is users[1], first is false
        // and the player's plate takes users[1], the rival's users[0]. With fewer than two users
        // the plates keep their text.
        const bool first = users[0].deviceId == Models::User::Instance().deviceId;
        SetText(_playerName, users[first ? 0 : 1].name);
        SetText(_rivalName, users[first ? 1 : 0].name);
    }
    channel->onEndMatchReceive = [self = WeakRef<MatchUIManager>()](const EndMatchStruct& result) {
        if (self) self->OnEndMatchReceive(result);
    };
}

void MatchUIManager::Update(float dt) {
    // A replay shows turns that were timed long ago, and a match that is over has no turn left to time.
    if (auto* gm = GameManager::Instance(); gm && (gm->IsReplay() || gm->MatchOver())) return;
    // Any turn that is not PLAYER, OTHER included, runs on the rival's clock.
    const bool rivalClock = _turnType != PlayerType::PLAYER;
    float& timer = rivalClock ? _rivalTimer : _playerTimer;
    ProgressBar* bar = rivalClock ? _rivalProgressBar : _playerProgressBar;
    timer -= dt;
    if (timer > 0) {
        // The bar shows the share of time left: 13.5 of 27 seconds gives 0.5. The test keeps a
        // zero limit from dividing.
        if (bar) bar->value = _fixTimer > 0 ? timer / _fixTimer : 0;
        return;
    }
    if (bar) bar->value = 0;
    // Online the board is covered until the server's time-out passes the turn; offline a turn has no
    // limit beyond the empty bar.
    if (GameManager::ONLINE)
        if (auto* gm = GameManager::Instance()) gm->LockGame();
}

// Both clocks are refilled, not just the one that ran: unused time is not carried into a later
// turn.
void MatchUIManager::ResetTimer() {
    _playerTimer = _fixTimer;
    _rivalTimer = _fixTimer;
    if (_playerProgressBar) _playerProgressBar->value = 1;
    if (_rivalProgressBar) _rivalProgressBar->value = 1;
}

void MatchUIManager::ChangeTurn(PlayerType turnType) {
    if (auto* gm = GameManager::Instance()) gm->UnlockGame();
    ResetTimer();
    _turnType = turnType;
    SetText(_turnNumber, std::to_string(GameManager::TurnNumber));
    // OTHER has already changed the counter and the clocks, but leaves both animators showing the
    // side they showed before.
    if (turnType == PlayerType::OTHER) return;
    const bool player = turnType == PlayerType::PLAYER;
    if (_playerAnimator) _playerAnimator->SetBool("turn", player);
    if (_rivalAnimator) _rivalAnimator->SetBool("turn", !player);
}

void MatchUIManager::OnEndMatchReceive(const EndMatchStruct& endMatchStruct) {
    // Done before the panel check, so the clocks stop and the back key leads to the menu even when
    // no panel is wired.
    if (auto* gm = GameManager::Instance()) gm->SetMatchOver();
    if (!_endmatchManager) return;
    _endmatchManager->gameObject().SetActive(true);
    // Offline results carry the word PLAYER in place of a device id; any other value counts as the
    // rival's win.
    const std::string mine = GameManager::ONLINE ? Models::User::Instance().deviceId : std::string("PLAYER");
    const bool won = endMatchStruct.deviceId == mine;
    _endmatchManager->Set(won ? PlayerType::PLAYER : PlayerType::RIVAL);
}

void MatchUIManager::ShowEndReplay() {
    if (_endReplay) _endReplay->SetActive(true);
}

void MatchUIManager::LeaveReplay() {
    if (auto* scenes = GameSceneManager::Instance()) scenes->LoadMain();
}

void MatchUIManager::WatchReplayAgain() {
    SetShown(_endReplay, false);
    if (auto* gm = GameManager::Instance()) gm->ReplayAgain();
}

void MatchUIManager::ShowTimeUp() {
    if (!_timeUpGo) return;
    _timeUpGo->SetActive(true);
    // Without this an earlier notice's routine would hide the new one early. With 2 seconds,
    // notices at 0 and 1.5 would vanish at 2; now the second stays until 3.5.
    StopRoutine(_timeUpRoutine);
    _timeUpRoutine = StartRoutine(HideTimeUpLater());
}

Routine MatchUIManager::HideTimeUpLater() {
    co_await WaitSeconds{_timeUpSeconds};
    SetShown(_timeUpGo, false);
}
