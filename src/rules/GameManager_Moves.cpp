#include <algorithm>

#include "engine/SceneObject.h"
#include "net/models/User.h"
#include "rules/GameManager.h"
#include "rules/GridNormal.h"
#include "rules/Piece.h"
#include "rules/StepRule.h"
#include "rules/views/Tile.h"

bool GameManager::HasUpWall(Vector2Int c) const {
    return _board.HasUpWall(c);
}

bool GameManager::HasDownWall(Vector2Int c) const {
    return _board.HasDownWall(c);
}

bool GameManager::HasRightWall(Vector2Int c) const {
    return _board.HasRightWall(c);
}

bool GameManager::HasLeftWall(Vector2Int c) const {
    return _board.HasLeftWall(c);
}

bool GameManager::HasPiece(Vector2Int pos) const {
    return _board.HasPiece(pos);
}

std::vector<Vector2Int> GameManager::GetNeighbours(Vector2Int currentCell) const {
    const Rules::NeighbourList list = Rules::GetNeighbours(_board, currentCell);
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
