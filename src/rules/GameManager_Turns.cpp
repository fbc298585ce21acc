#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "net/GameConstant.h"
#include "net/models/User.h"
#include "rules/GameManager.h"
#include "rules/GameSceneManager.h"
#include "rules/OnChatObject.h"
#include "rules/Piece.h"

namespace {
// The build's first scene: the start-up scene, where an offline-mode player returns after a surrender.
constexpr const char* kFirstScene = "Preload";
constexpr double kUnlockDelaySeconds = 2;
constexpr int kMissedTurnsToWin = 3;

// A wall button's label sits on the object that carries the button.
Button* WallButtonOf(Label* label) {
    SceneObject* parent = label ? label->gameObject().parent() : nullptr;
    return parent ? parent->GetComponent<Button>() : nullptr;
}

void SetWallButton(Label* label, bool canPlace) {
    if (!label) return;
    label->SetKey(canPlace ? "ui_add_wall" : "ui_end_wall");
    if (auto* button = WallButtonOf(label)) button->SetEnabled(canPlace);
}
}  // namespace

void GameManager::SetWallButtons() {
    if (!ONLINE) {
        // Only the button of the side whose turn it is changes.
        const bool pawnZeroTurn = (TurnNumber & 1) == 0;
        if (pawnZeroTurn)
            SetWallButton(_playerWallLabelOffline, _playerWallCount < kWallsPerSide);
        else
            SetWallButton(_rivalWallLabelOffline, _rivalWallCount < kWallsPerSide);
        return;
    }
    // The one add-wall button takes presses only on this device's turn, while walls are left.
    const bool left = _playerWallCount < kWallsPerSide;
    SetWallButton(_addWallLabel, left);
    if (left && _turnType != PlayerType::PLAYER)
        if (auto* button = WallButtonOf(_addWallLabel)) button->SetEnabled(false);
}

void GameManager::ChangeTurn(bool) {
    HideWallPoints();
    // Pawn 0's side moves on even turns; seen from here that is PLAYER when this device plays pawn 0.
    const int owner = ((_numerOne ? 1 : 0) ^ 1) ^ (TurnNumber & 1);
    _turnType = owner == 0 ? PlayerType::PLAYER : PlayerType::RIVAL;
    TURN_TYPE = _turnType;
    if (!_isReplay) SetWallButtons();
    const bool pawnZeroTurn = (TurnNumber & 1) == 0;
    if (_pieces.size() >= 2) {
        _pieces[0]->SetActiveHighlight(pawnZeroTurn, p1Color);
        _pieces[1]->SetActiveHighlight(!pawnZeroTurn, p2Color);
    }
    OnChangeTurn.Invoke(_turnType);
    StartRoutine(UnlockGameDelay());
}

void GameManager::LockGame() {
    if (_lockGo) _lockGo->SetActive(true);
    HideWallPoints();
    RemoveAvailableTiles();
}

void GameManager::UnlockGame() {
    if (_lockGo) _lockGo->SetActive(false);
}

Routine GameManager::UnlockGameDelay() {
    co_await WaitSeconds{kUnlockDelaySeconds};
    _lockGame = false;
}

void GameManager::OnTimeout() {
    int missed = _rivalMissTurn;
    if (_turnType == PlayerType::RIVAL) {
        ++missed;
        _rivalMissTurn = missed;
    }
    if (missed >= kMissedTurnsToWin) Win();
    ChangeTurn(false);
    if (onTimeUp) onTimeUp();
}

void GameManager::Win() {
    if (!ONLINE || _isReplay) return;
    EndMatch(Models::User::Instance().deviceId);
    if (onDesignEvent) onDesignEvent("match:online:" + GameConstant::MatchName + ":timeout win");
}

void GameManager::Surrender() {
    auto* dialog = DialogBox::Instance();
    if (!dialog) {
        Log::Warning("surrender asked without a dialog box");
        return;
    }
    // The box outlives the match part, so the answer checks that the controller is still there.
    dialog->ShowYesDialog(
        Localization::Get("ui_dialog_draw"),
        [self = WeakRef<GameManager>(), dialog] {
            dialog->Close();
            if (!self) return;
            if (ONLINE && !self->_isReplay) {
                if (self->surrenderOnline) self->surrenderOnline();
                return;
            }
            if (GameConstant::OfflineMode) {
                SceneManager::LoadScene(kFirstScene);
            } else if (auto* scenes = GameSceneManager::Instance()) {
                scenes->LoadMain();
            }
        },
        [dialog] { dialog->Close(); });
}

void GameManager::SetMatchOver() {
    _matchOver = true;
    for (OnChatObject* bubble : {_playerChat, _rivalChat})
        if (bubble) bubble->Hide();
    // Nothing is left to place a wall in; the buttons would still look like they take presses.
    HideWallPoints();
    for (Label* label : {_addWallLabel, _playerWallLabelOffline, _rivalWallLabelOffline})
        if (auto* button = WallButtonOf(label)) button->SetEnabled(false);
}

void GameManager::EndMatch(const std::string& deviceId) {
    // A match ends once: a later goal, time-out or surrender would only send a result the server drops.
    if (_matchOver) return;
    SetMatchOver();
    if (_robotManager) _robotManager->SetActive(false);
    if (_music) _music->SetActive(false);
    if (!ONLINE) {
        const std::string& name = Models::User::Instance().name;
        EndMatchStruct result;
        result.deviceId = deviceId;
        result.isBot = false;
        result.playerOneDeviceId = "PLAYER";
        result.playerOneName = name;
        result.playerTwoDeviceId = "RIVAL";
        result.playerTwoName = name;
        result.winState = WinState::WIN;
        if (onEndMatch) onEndMatch(result);
        return;
    }
    if (_isReplay) return;
    if (sendEndMatch) sendEndMatch(deviceId);
}
