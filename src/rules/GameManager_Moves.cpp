/*
 * Turns a tap on a pawn into offered tiles, and a tap on an offered tile into a move. Offline the
 * move is applied on the spot; online it only goes out through sendMove, and the pawn stays put
 * until the relay comes back. Both routes, and logged ticks too, end in OnMoveReceive, which
 * checks the step against _board before it moves the pawn and passes the turn. _availableTiles
 * holds the open offer.
 */
#include <algorithm>

#include "engine/Log.h"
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

// The nodes belong to the grid, so callers must not delete them; without a grid the list is empty.
std::vector<Utils::Node*> GameManager::GetNeighbours(const Utils::Node& currentNode) const {
    std::vector<Utils::Node*> nodes;
    auto* grid = GridNormal::Instance();
    if (!grid) return nodes;
    for (Vector2Int cell : GetNeighbours(currentNode.gridPosition)) nodes.push_back(&grid->GetNode(cell));
    return nodes;
}

void GameManager::ShowAvailableTiles(Piece& piece) {
    // The lock is tested first, because ActionsHeld may open a dialog.
    if (_lockGame || ActionsHeld()) return;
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
    if (ActionsHeld()) return;
    if (sendMove) sendMove(MoveStruct{Rules::ToModelCell(targetCell), Models::User::Instance().deviceId});
    // Keeps ShowAvailableTiles from making a new offer while the sent move is on its way.
    _lockGame = true;
}

void GameManager::MovePiece(Vector2Int targetCell, const std::string& deviceId) {
    RemoveAvailableTiles();
    MoveStruct move{Rules::ToModelCell(targetCell), deviceId};
    if (ONLINE) {
        if (sendMove) sendMove(move);
        return;
    }
    // The counter moves before the move is applied, as ApplyTick does for rejoin ticks.
    ++TurnNumber;
    OnMoveReceive(move);
}

bool GameManager::OnMoveReceive(const MoveStruct& move) {
    auto it = std::find_if(_pieces.begin(), _pieces.end(),
                           [&](const Piece* p) { return p->DeviceId() == move.deviceId; });
    // A pawn's place in _pieces is also its index on the board: _pieces[1] is the pawn that starts
    // on (5, 9). With no match the index equals the list's size, and the test below returns before
    // it is used.
    const int pawn = static_cast<int>(it - _pieces.begin());
    if (it == _pieces.end() || pawn >= Rules::kPawnCount) {
        Log::Error("move skipped: no pawn of \"" + move.deviceId + "\"");
        return false;
    }
    const Vector2Int from = _board.Pawn(pawn);
    const Vector2Int to{move.cell.x, move.cell.y};
    // A refusal returns before the tiles, the pawn or the turn are touched.
    if (!Rules::IsStepOffered(_board, from, to)) {
        Log::Error("move skipped: (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ") to (" +
                   std::to_string(to.x) + ", " + std::to_string(to.y) + ") is not a step of the rules");
        return false;
    }
    // Must run before ChangeTurn, while _turnType still names the side that moved.
    if (_turnType == PlayerType::RIVAL) _rivalMissTurn = 0;
    RemoveAvailableTiles();
    if (_mechanicAudioSource) _mechanicAudioSource->PlayOneShot(_moveClip);
    _selectedPiece = *it;
    _selectedPiece->Move(to);
    // The rules see the pawn where it is going at once, so a tick relayed during the glide is checked
    // against the board as it will stand.
    _board.SetPawn(pawn, to);
    // The turn passes at once, while the pawn is still gliding.
    ChangeTurn(false);
    return true;
}
