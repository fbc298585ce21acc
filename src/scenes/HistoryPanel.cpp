#include "scenes/HistoryPanel.h"

#include <algorithm>
#include <string>

#include "engine/SceneObject.h"
#include "net/ServerManager.h"
#include "rules/GameSceneManager.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace {

constexpr int kDepth = 45;
constexpr Vector2 kRowSize{900, 140};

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

SceneObject& LogRow(SceneObject& parent) {
    Button& button = AddButton(parent, "LogObject", "Panel", {}, kRowSize, kDepth);
    SceneObject& row = button.gameObject();
    auto& view = row.AddComponent<LogObject>();
    view._playerOneName = &AddLabel(row, "PlayerOneName", "", {220, 25}, {400, 60}, 40, kDepth + 1);
    view._playerOneState = &AddLabel(row, "PlayerOneState", "", {220, -35}, {400, 50}, 32, kDepth + 1);
    view._playerTwoName = &AddLabel(row, "PlayerTwoName", "", {-220, 25}, {400, 60}, 40, kDepth + 1);
    view._playerTwoState = &AddLabel(row, "PlayerTwoState", "", {-220, -35}, {400, 50}, 32, kDepth + 1);
    return row;
}

}  // namespace

void LogObject::Set(const Models::Log& log) {
    _log = log;
    SetText(_playerOneName, log.playerOneName);
    SetText(_playerTwoName, log.playerTwoName);
    if (_playerOneState) _playerOneState->SetKey(StateKey(log.playerOneWinState, true));
    if (_playerTwoState) _playerTwoState->SetKey(StateKey(log.playerOneWinState, false));
}

void LogObject::OnClick() {
    if (auto* scenes = GameSceneManager::Instance()) scenes->ShowReplay(_log);
}

void LogManager::Start() {
    auto* server = ServerManager::Instance();
    if (!server) return;
    // A failure, like an empty history, leaves the list empty without a word.
    server->GetLogs(
        [self = WeakRef<LogManager>()](std::vector<Models::Log> logs) {
            if (self) self->Set(std::move(logs));
        },
        [] {});
}

void LogManager::Set(std::vector<Models::Log> logs) {
    std::stable_sort(logs.begin(), logs.end(),
                     [](const Models::Log& a, const Models::Log& b) { return a.ID > b.ID; });
    if (!_grid) return;
    _grid->gameObject().DestroyChildren();
    if (_logObject) {
        for (const Models::Log& log : logs) {
            SceneObject& row = _logObject(_grid->gameObject());
            row.name = "Log" + std::to_string(log.ID);
            if (auto* view = row.GetComponent<LogObject>()) view->Set(log);
        }
    }
    _grid->repositionNow = true;
}

namespace HistoryPanel {

LogManager& Build(SceneObject& panel) {
    auto& manager = panel.AddComponent<LogManager>();
    SceneObject& scrollGo = Empty(panel, "LogScrollView");
    auto& scroll = scrollGo.AddComponent<ScrollView>();
    scroll.size = {kRowSize.x, 1200};
    scroll.depth = kDepth;
    SceneObject& gridGo = Empty(scrollGo, "LogGrid", {0, 530});
    auto& grid = gridGo.AddComponent<Grid>();
    grid.arrangement = Grid::Arrangement::Vertical;
    grid.cellWidth = kRowSize.x;
    grid.cellHeight = kRowSize.y + 10;
    manager._grid = &grid;
    manager._logObject = LogRow;
    return manager;
}

}  // namespace HistoryPanel
