#include <algorithm>

#include "engine/SceneObject.h"
#include "net/models/User.h"
#include "rules/GameManager.h"
#include "rules/GridNormal.h"
#include "rules/Piece.h"
#include "rules/StepRule.h"
#include "rules/views/Tile.h"

namespace {
bool HasWallAt(const std::vector<Models::Wall>& walls, WallType type, int x, int y) {
    return std::any_of(walls.begin(), walls.end(), [&](const Models::Wall& w) {
        return w.WallType == type && w.Cell.x == x && w.Cell.y == y;
    });
}
}  // namespace

// The wall list is the truth for every test; the step map is rebuilt from it, so walls that others put on
// the list (the computer opponent's trial walls) are seen as soon as they are there.
Rules::StepMap GameManager::CurrentSteps() const {
    Rules::StepMap steps;
    for (const Models::Wall& w : _fixWalls) steps.AddWall(w.WallType, Rules::ToVector(w.Cell));
    for (int p = 0; p < Rules::kPawnCount && p < static_cast<int>(_pieces.size()); ++p)
        steps.pawn[p] = Rules::ToIndexOrNone(_pieces[p]->Cell());
    return steps;
}

bool GameManager::HasUpWall(Vector2Int c) const {
    return HasWallAt(_fixWalls, WallType::HORIZONTAL, c.x, c.y) ||
           HasWallAt(_fixWalls, WallType::HORIZONTAL, c.x - 1, c.y);
}

bool GameManager::HasDownWall(Vector2Int c) const {
    return HasWallAt(_fixWalls, WallType::HORIZONTAL, c.x, c.y - 1) ||
           HasWallAt(_fixWalls, WallType::HORIZONTAL, c.x - 1, c.y - 1);
}

bool GameManager::HasRightWall(Vector2Int c) const {
    return HasWallAt(_fixWalls, WallType::VERTICAL, c.x, c.y) ||
           HasWallAt(_fixWalls, WallType::VERTICAL, c.x, c.y - 1);
}

bool GameManager::HasLeftWall(Vector2Int c) const {
    return HasWallAt(_fixWalls, WallType::VERTICAL, c.x - 1, c.y) ||
           HasWallAt(_fixWalls, WallType::VERTICAL, c.x - 1, c.y - 1);
}

bool GameManager::HasPiece(Vector2Int pos) const {
    return std::any_of(_pieces.begin(), _pieces.end(), [pos](const Piece* p) { return p->Cell() == pos; });
}

std::vector<Vector2Int> GameManager::GetNeighbours(Vector2Int currentCell) const {
    const Rules::NeighbourList list = Rules::GetNeighbours(CurrentSteps(), currentCell);
    return {list.begin(), list.end()};
}

std::vector<Utils::Node*> GameManager::GetNeighbours(const Utils::Node& currentNode) const {
    std::vector<Utils::Node*> nodes;
    auto* grid = GridNormal::Instance();
    if (!grid) return nodes;
    for (Vector2Int cell : GetNeighbours(currentNode.gridPosition)) nodes.push_back(&grid->GetNode(cell));
    return nodes;
}

void GameManager::ShowAvailableTiles(Piece& piece) {
    if (_lockGame) return;
    // A second tap on the pawn takes the offer back.
    if (!_availableTiles.empty()) {
        RemoveAvailableTiles();
        return;
    }
    _selectedPiece = &piece;
    for (Vector2Int cell : GetNeighbours(piece.Cell())) {
        auto it = _boardSprites.find(cell);
        if (it == _boardSprites.end()) continue;
        _availableTiles.push_back(it->second);
        it->second->SetColor(_tileSelectColor);
    }
}

void GameManager::RemoveAvailableTiles() {
    for (Views::GamePlay::Tile* tile : _availableTiles) tile->SetColor(_tileDefaultColor);
    _availableTiles.clear();
}

void GameManager::OnTap(Views::GamePlay::Tile& tile) {
    if (std::find(_availableTiles.begin(), _availableTiles.end(), &tile) == _availableTiles.end()) return;
    if (ONLINE)
        MovePiece(tile.Cell);
    else
        MovePiece(tile.Cell, _turnType == PlayerType::PLAYER ? "PLAYER" : "RIVAL");
}

void GameManager::MovePiece(Vector2Int targetCell) {
    RemoveAvailableTiles();
    if (sendMove) sendMove(MoveStruct{Rules::ToModelCell(targetCell), Models::User::Instance().deviceId});
    _lockGame = true;
}

void GameManager::MovePiece(Vector2Int targetCell, const std::string& deviceId) {
    RemoveAvailableTiles();
    MoveStruct move{Rules::ToModelCell(targetCell), deviceId};
    if (ONLINE) {
        if (sendMove) sendMove(move);
        return;
    }
    ++TurnNumber;
    OnMoveReceive(move);
}

void GameManager::OnMoveReceive(const MoveStruct& move) {
    if (_turnType == PlayerType::RIVAL) _rivalMissTurn = 0;
    RemoveAvailableTiles();
    if (_mechanicAudioSource) _mechanicAudioSource->PlayOneShot(_moveClip);
    auto it = std::find_if(_pieces.begin(), _pieces.end(),
                           [&](const Piece* p) { return p->DeviceId() == move.deviceId; });
    if (it == _pieces.end()) return;
    _selectedPiece = *it;
    _selectedPiece->Move({move.cell.x, move.cell.y});
    // The turn passes at once, while the pawn is still gliding.
    ChangeTurn(false);
}
