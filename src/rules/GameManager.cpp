/*
 * Sets up the board and scene of a match. Start picks the wall skin, has Restart rebuild the
 * board, pawns, tiles and wall views, and then hands over to the online or offline set-up
 * according to ONLINE. Rules::BoardState holds the logical position, while the tiles, pieces and
 * wall views are scene objects laid over it, and OnPieceCell copies a pawn's new cell into the
 * board. Scene parts that are not wired are mostly skipped, so the logical board can exist without
 * them.
 */
#include "rules/GameManager.h"

#include "avatar/AvatarModel.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "net/GameConstant.h"
#include "net/models/User.h"
#include "rules/GridNormal.h"
#include "rules/Piece.h"
#include "rules/views/Tile.h"
#include "rules/views/Wall.h"

namespace {
// An id that is not among the assets gives an empty name.
std::string SkinName(std::uint32_t assetId) {
    for (const auto& asset : GameConstant::Assets)
        if (asset.ID == assetId) return asset.name;
    return "";
}
}  // namespace

GameManager::GameManager() = default;

void GameManager::Start() {
    _rivalMissTurn = 0;
    p1Color = Color::Blue();
    p2Color = Color::Red();
    _wallName = GameConstant::OfflineMode ? "Wall-IDle" : SkinName(Models::User::Instance().wallId);
    Restart();
    // Comes after Restart, which sets both wall counts to zero; before it the labels would show
    // the previous match's numbers.
    SetupWallCount();
    if (ONLINE)
        MakeGame();
    else
        MakeOfflineGame();
}

void GameManager::Restart() {
    _matchOver = false;
    // Drops every placed wall at once. It must come before AddPieces, which writes the pawns'
    // cells into this board.
    _board = Rules::BoardState();
    AddPieces();
    AddBoards();
    // The old views go before BuildBorderWalls and AddWallPoints fill these parents again;
    // otherwise each restart would add another 72 border views.
    if (_wallPointParent) _wallPointParent->DestroyChildren();
    if (_fixWallParent) _fixWallParent->DestroyChildren();
    BuildBorderWalls();
    AddWallPoints();
    TurnNumber = 0;
    _playerWallCount = 0;
    _rivalWallCount = 0;
    // AddPieces copied the cells the pawns were standing on, so they are sent to their start cells
    // afterwards.
    if (_pieces.size() >= 2) {
        _pieces[0]->SetCell({5, 1});
        _pieces[1]->SetCell({5, 9});
    }
}

void GameManager::AddPieces() {
    _pieces.clear();
    if (!_pieceParent) return;
    for (SceneObject* child : _pieceParent->children()) {
        if (auto* piece = child->GetComponent<Piece>()) {
            _pieces.push_back(piece);
            piece->Refresh();
        }
    }
    // The order of the children decides the index: the first piece is pawn 0. A missing pawn is
    // put on (0, 0), which is off the board, so it occupies no board cell.
    for (int i = 0; i < Rules::kPawnCount; ++i)
        _board.SetPawn(i, i < static_cast<int>(_pieces.size()) ? _pieces[i]->Cell() : Vector2Int{0, 0});
}

void GameManager::OnPieceCell(const Piece& piece) {
    // Matches by address, so a piece that is not one of the first two leaves the board unchanged.
    for (int i = 0; i < Rules::kPawnCount && i < static_cast<int>(_pieces.size()); ++i)
        if (_pieces[i] == &piece) _board.SetPawn(i, piece.Cell());
}

void GameManager::AddBoards() {
    _boardSprites.clear();
    auto* grid = GridNormal::Instance();
    if (!_boardParent || !grid) return;
    int k = 0;
    for (SceneObject* child : _boardParent->children()) {
        auto* tile = child->GetComponent<Views::GamePlay::Tile>();
        if (!tile) continue;
        // Tiles are numbered from the top-left, row by row. With 9 columns and 9 rows, k = 0 gives
        // (1, 9), k = 8 gives (9, 9) and k = 9 gives (1, 8). Children without a Tile do not use up
        // a number.
        Vector2Int cell{k % grid->totalCol + 1, grid->totalRow - k / grid->totalRow};
        tile->Cell = cell;
        child->SetWorldPosition(grid->GridToWorld(cell));
        tile->SetOnTap([this, tile] { OnTap(*tile); });
        _boardSprites[cell] = tile;
        ++k;
    }
}

void GameManager::AddWallView(const Models::Wall& wall, const std::string& picName, bool shown) {
    // Any type other than HORIZONTAL gets the vertical prefab. Without a prefab or parent there is
    // just no view; the board's list is not touched here.
    const Prefab& prefab = wall.WallType == WallType::HORIZONTAL ? _hWall : _vWall;
    if (!prefab || !_fixWallParent) return;
    SceneObject& copy = prefab(*_fixWallParent);
    if (auto* view = copy.GetComponent<Views::GamePlay::Wall>()) {
        view->Set(wall, picName);
        view->Active(shown);
    }
}

// The board starts with the border walls; each gets a hidden view so that the scene lists them too.
void GameManager::BuildBorderWalls() {
    for (const Models::Wall& wall : Rules::BorderWalls()) AddWallView(wall, "", false);
}

void GameManager::SetupWallCount() {
    Label* player = ONLINE ? _playerWallLabel : _playerWallCountOffline;
    Label* rival = ONLINE ? _rivalWallLabel : _rivalWallCountOffline;
    if (player) player->text = Localization::Format("ui_wall_count", _playerWallCount, kWallsPerSide);
    if (rival) rival->text = Localization::Format("ui_wall_count", _rivalWallCount, kWallsPerSide);
}

void GameManager::MakeOfflineGame() {
    if (auto* arena = GetArena("match_2_1")) arena->SetActive(true);
    if (_offlineUIGo) _offlineUIGo->SetActive(true);
    if (_onlineUIGo) _onlineUIGo->SetActive(false);
    _numerOne = true;
    TurnNumber = 1;
    if (_pieces.size() >= 2) {
        if (GameConstant::OfflineMode) {
            _pieces[0]->Set(PlayerType::PLAYER, "PLAYER", "");
            _pieces[1]->Set(PlayerType::RIVAL, "RIVAL", "");
        } else {
            // Both pawns get the signed-in user's skin, and both figures below the same avatar.
            std::string skin = SkinName(Models::User::Instance().pieceId);
            _pieces[0]->Set(PlayerType::PLAYER, "PLAYER", skin);
            _pieces[1]->Set(PlayerType::RIVAL, "RIVAL", skin);
            const auto& avatar = Models::User::Instance().avatarItems;
            for (AvatarModel* figure : {_playerOneAvatar, _playerTwoAvatar})
                if (figure) figure->Build(avatar);
        }
    }
    // Runs last, when the pawns have their sides and TurnNumber is already 1.
    ChangeTurn(false);
}

// Rotations and colours are set to fixed values rather than toggled, so a second call does not
// turn the pawns back or swap the colours again.
void GameManager::Rotate() {
    for (Piece* piece : _pieces) piece->gameObject().transform.localRotation = 180;
    if (_gameGo && _cam2Transform) {
        _gameGo->SetWorldPosition(_cam2Transform->WorldPosition());
        _gameGo->transform.localRotation = _cam2Transform->WorldRotation();
        // The board turns for the second player; the arena's picture turns back so it stays upright.
        for (SceneObject* arena : _matchArenas)
            if (arena) arena->transform.localRotation = -_gameGo->transform.localRotation;
    }
    p1Color = Color::Red();
    p2Color = Color::Blue();
}

SceneObject* GameManager::GetArena(const std::string& matchName) const {
    for (SceneObject* arena : _matchArenas)
        if (arena && arena->name == matchName) return arena;
    // An unknown name falls back to the first arena, and without arenas the result is null, so
    // callers have to check it.
    return _matchArenas.empty() ? nullptr : _matchArenas.front();
}
