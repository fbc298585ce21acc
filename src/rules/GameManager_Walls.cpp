/*
 * Lets a side place walls: it builds the wall points, shows and hides them, and turns a chosen
 * point into a wall. A choice runs from OnWallPointAddWall through AddWall. Offline, that applies
 * the wall at once through OnAddWallReceive; online, the wall is only sent, and OnAddWallReceive
 * applies it when it comes back. The checks read _board, and a wall gets its view only after
 * passing them.
 */
#include <algorithm>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "net/models/User.h"
#include "rules/GameManager.h"
#include "rules/GridNormal.h"
#include "rules/PathSearch.h"
#include "rules/Piece.h"
#include "rules/Placement.h"
#include "rules/views/Wall.h"
#include "rules/views/WallPoint.h"

// Builds a new list on each call, empty when there is no parent. Callers loop over this copy, so
// RemoveWallpoint can destroy points without walking the child list it is changing.
std::vector<Views::GamePlay::WallPoint*> GameManager::WallPoints() const {
    std::vector<Views::GamePlay::WallPoint*> points;
    if (!_wallPointParent) return points;
    for (SceneObject* child : _wallPointParent->children())
        if (auto* point = child->GetComponent<Views::GamePlay::WallPoint>()) points.push_back(point);
    return points;
}

void GameManager::AddWallPoints() {
    if (!_wallPoint || !_wallPointParent) return;
    int cols = 9, rows = 9;
    if (auto* grid = GridNormal::Instance()) {
        cols = grid->totalCol;
        rows = grid->totalRow;
    }
    // Both loops include their upper bound: 9 columns and 9 rows give 10 by 10 = 100 points, or 96
    // once the four corners are gone.
    for (int x = 0; x <= cols; ++x) {
        for (int y = 0; y <= rows; ++y) {
            SceneObject& copy = _wallPoint(*_wallPointParent);
            copy.name = "WallPoint_" + std::to_string(x) + "_" + std::to_string(y);
            if (auto* point = copy.GetComponent<Views::GamePlay::WallPoint>()) {
                point->SetCell({x, y});
                point->OnAddWall = [this](WallType type, Vector2Int pos) { OnWallPointAddWall(type, pos); };
            }
            copy.SetActive(false);
        }
    }
    // The four outer corners cannot start a wall that stays on the board.
    for (Vector2Int corner : {Vector2Int{0, 0}, Vector2Int{9, 9}, Vector2Int{9, 0}, Vector2Int{0, 9}})
        RemoveWallpoint(corner);
}

void GameManager::RemoveWallpoint(Vector2Int cell) {
    for (Views::GamePlay::WallPoint* point : WallPoints())
        if (point->Cell() == cell) point->gameObject().Destroy();
}

bool GameManager::CheckHasWallInWallPoint(Vector2Int cell) const {
    return _board.CheckHasWallInWallPoint(cell);
}

bool GameManager::CheckHasWallInWallPoint(Vector2Int cell, WallType wallType) const {
    return _board.CheckHasWallInWallPoint(cell, wallType);
}

void GameManager::SetPieceColliders(bool enabled) {
    for (Piece* piece : _pieces)
        if (auto* collider = piece->gameObject().GetComponent<BoxCollider>()) collider->SetEnabled(enabled);
}

// Works as a switch: the first call opens the mode, and a call while _selectWallPoint is still set
// cancels it. The label is remembered so that HideWallPoints can restore its text however the mode
// ends.
void GameManager::ShowWallPoints(Label* label) {
    if (_lockGame || ActionsHeld()) return;
    SetPieceColliders(false);
    RemoveAvailableTiles();
    if (ONLINE) {
        if (_turnType != PlayerType::PLAYER) return;
        _addWallLabel = label;
    } else {
        _offlineWallLabel = label;
    }
    if (!_selectWallPoint) {
        _selectWallPoint = true;
        if (label) label->SetKey("ui_cancel_wall");
        for (Views::GamePlay::WallPoint* point : WallPoints()) point->gameObject().SetActive(true);
        if (onWallModeOpened) onWallModeOpened();
        return;
    }
    if (label) label->SetKey("ui_add_wall");
    HideWallPoints();
}

void GameManager::HideWallPoints() {
    SetPieceColliders(true);
    _selectWallPoint = false;
    // A side that has used up its walls keeps the text of its disabled button.
    if (_addWallLabel)
        _addWallLabel->SetKey(_playerWallCount < kWallsPerSide ? "ui_add_wall" : "ui_end_wall");
    // Offline each side has its own button: the one that opened the mode gets its text back, so it does
    // not offer to cancel a mode that is over while the other side plays.
    if (_offlineWallLabel) {
        // The remembered label tells whose count to read. Clearing it afterwards means a second
        // call, like the one OnWallPointAddWall makes after the turn has changed, leaves the
        // button's text alone.
        int placed = _offlineWallLabel == _playerWallLabelOffline ? _playerWallCount : _rivalWallCount;
        _offlineWallLabel->SetKey(placed < kWallsPerSide ? "ui_add_wall" : "ui_end_wall");
        _offlineWallLabel = nullptr;
    }
    for (Views::GamePlay::WallPoint* point : WallPoints()) point->gameObject().SetActive(false);
}

void GameManager::DeselectWallPoints() {
    _selectWallPoint = false;
    for (Views::GamePlay::WallPoint* point : WallPoints()) point->HideWalls();
}

void GameManager::OnWallPointAddWall(WallType wallType, Vector2Int pos) {
    // Offline the side on turn gets one of two fixed words, and OnAddWallReceive compares against
    // "PLAYER" to choose whose count grows.
    std::string side =
        ONLINE ? Models::User::Instance().deviceId : (_turnType == PlayerType::PLAYER ? "PLAYER" : "RIVAL");
    AddWall(wallType, _wallName, pos, side);
    HideWallPoints();
}

void GameManager::AddWall(WallType wallType, Vector2Int pos, const std::string& deviceId) {
    AddWall(wallType, _wallName, pos, deviceId);
}

// Gives null when the prefab, the parent or the view component is missing. OnAddWallReceive
// ignores the result, so the wall still counts and the turn still passes without a view.
Views::GamePlay::Wall* GameManager::AddPlacedWallView(const Models::Wall& wall) {
    const Prefab& prefab = wall.WallType == WallType::VERTICAL ? _vWall : _hWall;
    if (!prefab || !_fixWallParent) return nullptr;
    SceneObject& copy = prefab(*_fixWallParent);
    auto* view = copy.GetComponent<Views::GamePlay::Wall>();
    if (view) {
        view->Set(wall, wall.wallName);
        view->Active(true);
    }
    return view;
}

void GameManager::AddWall(WallType wallType, const std::string& wallName, Vector2Int pos,
                          const std::string& deviceId) {
    WallStruct body{Rules::ToModelCell(pos), deviceId, wallName, wallType};
    if (!ONLINE) {
        OnAddWallReceive(body);
        return;
    }
    // A trial wall: sent only when both pawns keep a way; it takes effect when the server relays it.
    if (!_board.AddWall(Models::Wall{body.cell, wallType, wallName})) return;
    const bool keepsWays = HasWay();
    // The trial wall comes off whatever the answer was. If it stayed, the same wall coming back
    // through OnAddWallReceive would be refused as a repeat.
    _board.RemoveLastWall();
    if (!keepsWays || ActionsHeld()) return;
    if (sendWall) sendWall(body);
    // Keeps ShowWallPoints from opening the mode again while the sent wall is pending; the delayed
    // unlock that ChangeTurn starts clears it.
    _lockGame = true;
}

bool GameManager::OnAddWallReceive(const WallStruct& wallStruct) {
    const Vector2Int midpoint = Rules::ToVector(wallStruct.cell);
    const bool ownSide =
        ONLINE ? wallStruct.deviceId == Models::User::Instance().deviceId : wallStruct.deviceId == "PLAYER";
    const int placed = ownSide ? _playerWallCount : _rivalWallCount;
    const char* fault = nullptr;
    if (!Rules::IsWallPlaceable(_board, wallStruct.wallType, midpoint))
        fault = "crosses or repeats a wall, or leaves the board";
    // Offline the side's button stops offering walls at the last one; online a relay may send more.
    else if (ONLINE && placed >= kWallsPerSide)
        fault = "is one more than the side has";
    const Models::Wall wall{wallStruct.cell, wallStruct.wallType, wallStruct.wallName};
    // HasWay reads the steps from the board, so the wall must be on it before the test and is
    // taken off again if it closes a way. A wall with an earlier fault was never added and must
    // not reach RemoveLastWall, which would take off another one.
    if (!fault) {
        _board.AddWall(wall);
        if (!HasWay()) {
            _board.RemoveLastWall();
            fault = "would cut a pawn's last way";
        }
    }
    if (fault) {
        Log::Error("wall skipped: " + std::to_string(static_cast<int>(wallStruct.wallType)) + " at (" +
                   std::to_string(midpoint.x) + ", " + std::to_string(midpoint.y) + ") " + fault);
        SetupWallCount();
        return false;
    }
    // Must run before ChangeTurn replaces _turnType: a wall played on the rival's turn ends its
    // run of missed turns.
    if (_turnType == PlayerType::RIVAL) _rivalMissTurn = 0;
    if (_mechanicAudioSource) _mechanicAudioSource->PlayOneShot(_addWallClip);
    AddPlacedWallView(wall);
    // ChangeTurn derives the turn from the parity of TurnNumber and the button states from the
    // wall counts, so both are updated first. Offline, going from 4 to 5 passes the turn from pawn
    // 0's side to the other.
    if (!ONLINE) ++TurnNumber;
    if (ownSide)
        ++_playerWallCount;
    else
        ++_rivalWallCount;
    ChangeTurn(false);
    SetupWallCount();
    return true;
}

// An index without a pawn gives false here, whereas HasWay skips absent pawns and is true when
// there are none.
bool GameManager::IsWayToReachTheGoal(int pieceIndex, int goal) const {
    if (pieceIndex < 0 || pieceIndex >= Rules::kPawnCount || pieceIndex >= static_cast<int>(_pieces.size()))
        return false;
    return Rules::IsWayToReachTheGoal(_board.Steps(), pieceIndex, goal);
}

// A pawn the scene has not built has no goal row to keep a way to.
bool GameManager::HasWay() const {
    for (int i = 0; i < static_cast<int>(_pieces.size()) && i < Rules::kPawnCount; ++i)
        if (!Rules::IsWayToReachTheGoal(_board.Steps(), i, _pieces[i]->GoalIndex())) return false;
    return true;
}
