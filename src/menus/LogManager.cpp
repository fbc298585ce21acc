/*
 * Lists the player's past matches, highest ID first, and starts the replay of the one pressed.
 * Start asks the server, and Set sorts and stores the answer and binds rows as they come into
 * view. Each bound row is given a pointer to the manager, through which its press reaches Replay.
 */
#include "menus/LogManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameSceneManager.h"
#include "menus/MainManager.h"
#include "net/ServerManager.h"

namespace {

// The state is player one's, and player two's label mirrors it: WIN gives "ui_main_win" for player
// one and "ui_main_lose" for player two. A draw reads the same for both.
const char* StateKey(WinState state, bool playerOne) {
    switch (state) {
        case WinState::WIN:
            return playerOne ? "ui_main_win" : "ui_main_lose";
        case WinState::LOSE:
            return playerOne ? "ui_main_lose" : "ui_main_win";
        case WinState::DRAW:
            break;
    }
    return "ui_main_draw";
}

}  // namespace

void LogObject::Bind(const UiScreen& row) {
    _playerOneName = &row.Get<Label>("PlayerOneName");
    _playerOneState = &row.Get<Label>("PlayerOneState");
    _playerTwoName = &row.Get<Label>("PlayerTwoName");
    _playerTwoState = &row.Get<Label>("PlayerTwoState");
}

void LogObject::Set(const Models::Log& log) {
    _log = log;
    SetText(_playerOneName, log.playerOneName);
    SetText(_playerTwoName, log.playerTwoName);
    if (_playerOneState) _playerOneState->SetKey(StateKey(log.playerOneWinState, true));
    if (_playerTwoState) _playerTwoState->SetKey(StateKey(log.playerOneWinState, false));
}

void LogObject::OnClick() {
    if (_logManager) _logManager->Replay(_log);
}

void LogManager::Bind(const UiScreen& list, Prefab row) {
    _grid = &list.Get<Grid>("LogGrid");
    _list = &_grid->gameObject().AddComponent<RecycledList>();
    // The empty path stands for the list's own object, which carries the scroll view itself.
    _scrollView = &list.Get<ScrollView>("");
    _emptyGo = &list.Object("LogEmptyLabel");
    _logObject = std::move(row);
}

void LogManager::Start() {
    auto* server = _services.server;
    if (!server) return;
    // A failure leaves the list as it was without a word; no history at all says so; a history longer
    // than a reply may be is reported rather than shown as none.
    server->GetLogs(
        [self = WeakRef<LogManager>()](std::vector<Models::Log> logs) {
            if (self) self->Set(std::move(logs));
        },
        [] {},
        [self = WeakRef<LogManager>()] {
            if (self) self->Set({});
        },
        [dialog = _services.dialog] {
            if (dialog) dialog->ShowError(Localization::Get("dialog_history_too_large"));
        });
}

void LogManager::Set(std::vector<Models::Log> logs) {
    // IDs 3, 9, 5 are listed as 9, 5, 3. Equal IDs keep the order the server sent.
    std::stable_sort(logs.begin(), logs.end(),
                     [](const Models::Log& a, const Models::Log& b) { return a.ID > b.ID; });
    // The logs are stored before Show because the row callback reads them by index, also later
    // while the list scrolls.
    _logs = std::move(logs);
    if (_list && _logObject)
        _list->Show(_logs.size(), _logObject, [this](SceneObject& row, size_t index) {
            const Models::Log& log = _logs[index];
            row.name = "Log" + std::to_string(log.ID);
            if (auto* view = row.GetComponent<LogObject>()) {
                view->_logManager = this;
                view->Set(log);
            }
        });
    // The offset noted by Replay is applied after the rows are listed, then cleared, so only one
    // listing restores it.
    if (_returnOffset && _scrollView) _scrollView->offset = *_returnOffset;
    _returnOffset.reset();
    SetShown(_emptyGo, _logs.empty());
}

void LogManager::Replay(const Models::Log& log) {
    auto* scenes = _services.scenes;
    if (!scenes) return;
    // The offset and the static OpenHistory flag are set before the replay is shown, so both are
    // in place when control passes to the scenes.
    if (_scrollView) _returnOffset = _scrollView->offset;
    MainManager::OpenHistory = true;
    scenes->ShowReplay(log);
}
