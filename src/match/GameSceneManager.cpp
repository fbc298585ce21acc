/*
 * Swaps the menu and match parts of one scene by switching their objects on and off, and routes
 * the back key. The key reaches whatever `backAction` holds at that moment, by default CloseGame,
 * which chooses by state: a running match asks about surrender, a replay or finished match goes
 * straight back to the menu, and the menu asks before quitting. Opening a match only hands the
 * setup to the controller, which plays it when its own start runs.
 */
#include "match/GameSceneManager.h"

#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"

void GameSceneManager::Bind(const UiScreen& main, GameManager& match, DialogBox* dialog) {
    _mainGo = &main.Object("MainGo");
    _matchGo = &main.Object("MatchGo");
    _matchUIGo = &main.Object("MatchUIGo");
    _match = match.WeakRef<GameManager>();
    _dialog = dialog;
}

void GameSceneManager::OnEnable() {
    // Filled only when empty, so an action set before this object is switched on stays in force.
    if (!backAction) backAction = [this] { CloseGame(); };
    _backHandler = Input::OnBack().Add([self = WeakRef<GameSceneManager>()] {
        // A copy: the action may replace itself.
        if (!self || !self->backAction) return;
        auto action = self->backAction;
        action();
    });
}

void GameSceneManager::OnDisable() {
    Input::OnBack().Remove(_backHandler);
    _backHandler = 0;
}

void GameSceneManager::LoadMatch(const MatchSetup& setup) {
    // Drops an action that a menu panel may have left behind, so the back key acts on the match
    // from here on.
    backAction = [this] { CloseGame(); };
    if (_mainGo) _mainGo->SetActive(false);
    if (_matchGo) _matchGo->SetActive(true);
    if (_matchUIGo) _matchUIGo->SetActive(true);
    // The controller's start runs on the next frame and plays the setup it was handed.
    if (GameManager* gm = _match.get())
        gm->Load(setup);
    else
        Log::Warning("match asked without a match controller");
}

void GameSceneManager::LoadMain() {
    backAction = [this] { CloseGame(); };
    SceneManager::LoadScene(kMainScene);
}

void GameSceneManager::CloseGame() {
    if (_matchGo && _matchGo->activeInHierarchy()) {
        GameManager* gm = _match.get();
        // Nothing is left to give up in a replay or a match that is over: leave as the end panel's OK does.
        if (gm && (gm->IsReplay() || gm->MatchOver())) {
            LoadMain();
            return;
        }
        // Without a controller the key does nothing here; falling through would ask to quit the
        // game from inside the match.
        if (gm) gm->Surrender();
        return;
    }
    // The answers capture this local pointer instead of `this`, so they do not depend on this
    // object when the player replies.
    DialogBox* dialog = _dialog;
    if (!dialog) {
        Log::Warning("back key without a dialog box");
        return;
    }
    dialog->ShowYesDialog(
        Localization::Get("dialog_exit_game"),
        [dialog] {
            dialog->Close();
            Application::Quit();
        },
        [dialog] { dialog->Close(); });
}

void GameSceneManager::Refresh() {
    if (!_mainGo) return;
    _mainGo->SetActive(false);
    _mainGo->SetActive(true);
}

void GameSceneManager::ShowReplay(const Models::Log& log) {
    LoadMatch(MatchSetup::ReplayOf(log));
    GameManager* gm = _match.get();
    // Calling an empty std::function throws, so the event goes out only when a receiver is set.
    if (gm && gm->onDesignEvent) gm->onDesignEvent("match:replay");
}
