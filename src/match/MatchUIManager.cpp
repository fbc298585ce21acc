/*
 * Drives the match screen from callbacks and a per-frame clock. Turn announcements refill both
 * clocks and choose which one Update runs down; an online clock that runs out covers the board
 * until the next announcement uncovers it. Start wires the rest according to the setup: an offline
 * match gets its result from the controller, a live one from the channel, and a replay ends
 * through the replay player's callbacks. The controller is held weakly, so it is fetched and
 * checked before use.
 */
#include "match/MatchUIManager.h"

#include <string>

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/EndmatchManager.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"
#include "rules/MatchModel.h"

MatchUIManager::MatchUIManager(GameManager& gm, Services services)
    : _gm(gm.WeakRef<GameManager>()), _services(services) {}

// The widgets are kept as plain pointers, so they must stay alive while this screen uses them. The
// replay buttons capture `this`, so the screen must in turn be there whenever they can be clicked.
void MatchUIManager::Bind(const UiScreen& screen, const UiScreen& chat) {
    _playerAnimator = &screen.Get<Animator>("PlayerAnimator");
    _rivalAnimator = &screen.Get<Animator>("RivalAnimator");
    _playerName = &screen.Get<Label>("PlayerAnimator/PlayerName");
    _rivalName = &screen.Get<Label>("RivalAnimator/RivalName");
    _playerProgressBar = &screen.Get<ProgressBar>("PlayerProgressBar");
    _rivalProgressBar = &screen.Get<ProgressBar>("RivalProgressBar");
    _turnNumber = &screen.Get<Label>("TurnNumber");
    _addWallGo = &screen.Object("AddWallGo");
    _replayGo = &screen.Object("ReplayGo");
    _endReplay = &screen.Object("EndReplay");
    _endReplayWinner = &screen.Get<Label>("EndReplay/EndReplayWinner");
    _endReplayHow = &screen.Get<Label>("EndReplay/EndReplayHow");
    _replaySurrenderGo = &screen.Object("ReplaySurrenderGo");
    _timeUpGo = &screen.Object("TimeUpGo");
    _endmatchManager = &screen.Get<EndmatchManager>("EndmatchManager");
    // Asks what the back key asks.
    GameSceneManager* scenes = _services.scenes;
    _surrenderGo = &screen
                        .OnClick("SurrenderButton",
                                 [scenes] {
                                     if (scenes) scenes->CloseGame();
                                 })
                        .gameObject();
    screen.OnClick("ReplayGo/ReplayCloseButton", [this] { LeaveReplay(); });
    screen.OnClick("EndReplay/EndReplayMenuButton", [this] { LeaveReplay(); });
    screen.OnClick("EndReplay/EndReplayAgainButton", [this] { WatchReplayAgain(); });
    SceneObject* panel = &chat.Object("ChatPanel");
    _chatButtonGo =
        &chat.OnClick("ChatButton", [panel] { panel->SetActive(!panel->activeSelf()); }).gameObject();
}

void MatchUIManager::TakeTurnAnnouncements() {
    auto* gm = _gm.get();
    if (!gm) return;
    // Set only once a controller was found; otherwise Start tries again.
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
    ResetTimer();
    auto* gm = _gm.get();
    if (!gm) return;
    auto self = WeakRef<MatchUIManager>();
    // The callbacks stored in the controller's parts hold a weak reference, so one that fires
    // after this screen is gone does nothing.
    gm->replay._onEndReplay = [self] {
        if (self) self->ShowEndReplay();
    };
    gm->replay._onSurrender = [self](const std::string& who) {
        if (self) self->ShowReplaySurrender(who);
    };
    gm->turns.onTimeUp = [self](PlayerType missed, int missesInARow) {
        if (self) self->ShowTimeUp(missed, missesInARow);
    };
    if (!gm->Setup().Online()) {
        // Set only offline: the controller's EndMatch calls it there and returns before its online
        // branch, so a result reaches the end panel by one path.
        gm->onEndMatch = [self](const EndMatchStruct& result) {
            if (self) self->OnEndMatchReceive(result);
        };
        // Two people on one device: each plate names its side by its pawn's colour. Against the computer
        // the player's plate names the player, as online, and the rival's the computer and its level.
        if (gm->Setup().AgainstComputer()) {
            SetText(_playerName, Models::User::Instance().name);
            // The level becomes part of a text key: "easy" looks up "ui_level_easy", and that text
            // is then put into the computer's name.
            SetText(_rivalName,
                    Localization::Format("ui_computer_name",
                                         Localization::Get("ui_level_" + gm->Setup().computerLevel)));
        } else {
            SetFormat(_playerName, "ui_offline_player_one");
            SetFormat(_rivalName, "ui_offline_player_two");
        }
    } else if (gm->IsReplay()) {
        // Each name stands by its pawn: a replay watched from player two's side shows a turned board.
        const auto& log = gm->ReplayLog();
        // The same test decides both plates, so they swap together: seen from player two,
        // playerTwoName goes on the player's plate and playerOneName on the rival's.
        const bool fromOne = ReplayPlayer::SeenFromPlayerOne(log);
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
    SetShown(_surrenderGo, true);
    RealtimeServerManager* channel = _services.matchChannel;
    if (!channel) return;
    const auto& users = channel->TinyUsers();
    // With fewer than two users known, the plates keep the text they have, and indexing the list
    // is avoided.
    if (users.size() >= 2) {
        // Finds this device's place in the room. If users[1] is this device, `first` is false, so
        // the player's plate takes users[1] and the rival's users[0].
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
    if (auto* gm = _gm.get(); gm && (gm->IsReplay() || gm->MatchOver())) return;
    // Any side other than PLAYER runs the rival's clock, OTHER included.
    const bool rivalClock = _turnType != PlayerType::PLAYER;
    float& timer = rivalClock ? _rivalTimer : _playerTimer;
    ProgressBar* bar = rivalClock ? _rivalProgressBar : _playerProgressBar;
    // Nothing stops the clock at zero: it keeps falling, and the time-out steps below run again
    // every frame until ResetTimer refills it.
    timer -= dt;
    if (timer > 0) {
        // The bar shows the share of time left: 13.5 of 27 seconds gives 0.5. The check on
        // `_fixTimer` avoids dividing by zero.
        if (bar) bar->value = _fixTimer > 0 ? timer / _fixTimer : 0;
        return;
    }
    if (bar) bar->value = 0;
    // Online the board is covered until the server's time-out passes the turn; offline a turn has no
    // limit beyond the empty bar.
    if (auto* gm = _gm.get(); gm && gm->Setup().Online()) gm->turns.LockGame();
}

// Refills both clocks, not just the one about to run, so the waiting side's bar stands full as
// well. A bar's value runs from 0 to 1.
void MatchUIManager::ResetTimer() {
    _playerTimer = _fixTimer;
    _rivalTimer = _fixTimer;
    if (_playerProgressBar) _playerProgressBar->value = 1;
    if (_rivalProgressBar) _rivalProgressBar->value = 1;
}

void MatchUIManager::ChangeTurn(PlayerType turnType) {
    auto* gm = _gm.get();
    // Uncovers the board that Update may have covered when the last clock ran out.
    if (gm) gm->turns.UnlockGame();
    ResetTimer();
    _turnType = turnType;
    if (gm) SetText(_turnNumber, std::to_string(gm->TurnNumber()));
    // OTHER belongs to neither plate, so the animators keep their last state; the clocks and the
    // turn counter have been updated by then.
    if (turnType == PlayerType::OTHER) return;
    const bool player = turnType == PlayerType::PLAYER;
    if (_playerAnimator) _playerAnimator->SetBool("turn", player);
    if (_rivalAnimator) _rivalAnimator->SetBool("turn", !player);
}

void MatchUIManager::OnEndMatchReceive(const EndMatchStruct& endMatchStruct) {
    auto* gm = _gm.get();
    // Comes before the panel check, so the clocks stop and the back key leaves the match even if
    // there is no panel to show. An online result can arrive without EndMatch having run on this
    // device, so the mark is set here too.
    if (gm) gm->SetMatchOver();
    if (!_endmatchManager) return;
    _endmatchManager->gameObject().SetActive(true);
    const bool online = gm && gm->Setup().Online();
    // The winner's id is compared with this side's: the user's device id online, the fixed
    // "PLAYER" offline. Any other id, such as "RIVAL", shows the rival as the winner.
    const std::string mine = online ? Models::User::Instance().deviceId : std::string("PLAYER");
    const bool won = endMatchStruct.deviceId == mine;
    _endmatchManager->Set(won ? PlayerType::PLAYER : PlayerType::RIVAL);
}

void MatchUIManager::ShowEndReplay() {
    if (auto* gm = _gm.get()) {
        const ReplayEnding ending = gm->replay.Ending();
        using How = ReplayEnding::How;
        // A draw has no winner to name, so it uses a text without a name; the other endings pass
        // the winner's in.
        if (ending.how == How::DRAW)
            SetFormat(_endReplayWinner, "ui_replay_no_winner");
        else
            SetFormat(_endReplayWinner, "ui_replay_winner", {ending.winnerName});
        switch (ending.how) {
            case How::GOAL:
                SetFormat(_endReplayHow, "ui_replay_by_goal");
                break;
            case How::TIME_OUTS:
                SetFormat(_endReplayHow, "ui_replay_by_time_outs", {ending.loserName});
                break;
            case How::SURRENDER:
                SetFormat(_endReplayHow, "ui_replay_by_surrender", {ending.loserName});
                break;
            case How::DRAW:
                SetFormat(_endReplayHow, "ui_replay_by_draw");
                break;
        }
    }
    // Shown even when the controller is gone; the labels then keep the text they had.
    if (_endReplay) _endReplay->SetActive(true);
}

void MatchUIManager::ShowReplaySurrender(const std::string& who) {
    if (!_replaySurrenderGo) return;
    SetFormat(_replaySurrenderGo->GetComponent<Label>(), "ui_replay_by_surrender", {who});
    _replaySurrenderGo->SetActive(true);
}

void MatchUIManager::LeaveReplay() {
    if (GameSceneManager* scenes = _services.scenes) scenes->LoadMain();
}

void MatchUIManager::WatchReplayAgain() {
    // Both closing notices are hidden before the replay restarts, or they would cover the new run
    // until its end.
    SetShown(_endReplay, false);
    SetShown(_replaySurrenderGo, false);
    if (auto* gm = _gm.get()) gm->replay.ReplayAgain();
}

void MatchUIManager::ShowTimeUp(PlayerType missed, int missesInARow) {
    // With a limit of 3, only a count of 2 gives the warning text; counts of 1 and 3 give the
    // plain one.
    if (!_timeUpGo) return;
    // Whose time ran out; at the second miss in a row, that a third loses the match.
    const bool last = missesInARow == Rules::kMissesToLose - 1;
    const bool own = missed == PlayerType::PLAYER;
    if (auto* label = _timeUpGo->GetComponent<Label>())
        label->SetKey(own ? (last ? "ui_time_out_last" : "ui_time_out")
                          : (last ? "ui_time_out_rival_last" : "ui_time_out_rival"));
    _timeUpGo->SetActive(true);
    // Stops the earlier countdown, which would otherwise hide the new notice too soon: with a
    // 2-second notice, one shown 1.5 seconds after another would vanish after half a second.
    StopRoutine(_timeUpRoutine);
    _timeUpRoutine = StartRoutine(HideTimeUpLater());
}

Routine MatchUIManager::HideTimeUpLater() {
    co_await WaitSeconds{_timeUpSeconds};
    SetShown(_timeUpGo, false);
}
