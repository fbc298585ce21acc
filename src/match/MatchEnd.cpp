// The end of a match: the surrender question and the result, sent or shown.
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "net/GameConstant.h"
#include "net/models/User.h"

namespace {
// The build's first scene: the start-up scene, where an offline-mode player returns after a surrender.
constexpr const char* kFirstScene = "Preload";
}  // namespace

void GameManager::Surrender() {
    DialogBox* dialog = _services.dialog;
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
            if (self->_setup.Live()) {
                if (self->link.surrenderOnline) self->link.surrenderOnline();
                return;
            }
            if (GameConstant::OfflineMode) {
                SceneManager::LoadScene(kFirstScene);
            } else if (GameSceneManager* scenes = self->_services.scenes) {
                scenes->LoadMain();
            }
        },
        [dialog] { dialog->Close(); });
}

void GameManager::SetMatchOver() {
    _matchOver = true;
    link.HideChat();
    view.DisableWallButtons();
}

void GameManager::EndMatch(const std::string& deviceId) {
    // A match ends once: a later goal, time-out or surrender would only send a result the server drops.
    if (_matchOver) return;
    SetMatchOver();
    SwitchRobot(false);
    if (_music) _music->SetActive(false);
    if (!_setup.Online()) {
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
    if (_setup.IsReplay()) return;
    if (link.sendEndMatch) link.sendEndMatch(deviceId);
}
