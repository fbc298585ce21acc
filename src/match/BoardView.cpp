/*
 * Shows a match on the scene's board and passes the players' taps to _gm. Bind finds the scene
 * objects and must run before the rest; Rebuild then collects pieces and tiles and creates the
 * border walls and wall points. Tapped tiles and wall points end in calls to _gm, while Glide,
 * SettlePieces and AddPlacedWallView bring the picture in line with the game. The methods share
 * _pieces, indexed by pawn number, _availableTiles, the tiles now coloured as offers, and
 * _selectWallPoint with _offlineWallLabel, which record whether wall mode is open and through
 * which offline button.
 */
#include "match/BoardView.h"

#include <algorithm>

#include "avatar/AvatarModel.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/GridNormal.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/Wall.h"
#include "match/views/WallPoint.h"
#include "rules/BoardState.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace {
// A wall button's label sits on the object that carries the button.
Button* WallButtonOf(Label* label) {
    // Looks at the direct parent only; a null label, a label without a parent or a parent without
    // a Button gives nullptr, which callers check.
    SceneObject* parent = label ? label->gameObject().parent() : nullptr;
    return parent ? parent->GetComponent<Button>() : nullptr;
}

// Sets text and press state together: with no walls left the button is disabled whatever enabled
// says. The new key also replaces a "ui_cancel_wall" text.
void SetWallButton(Label* label, bool wallsLeft, bool enabled) {
    if (!label) return;
    label->SetKey(wallsLeft ? "ui_add_wall" : "ui_end_wall");
    if (auto* button = WallButtonOf(label)) button->SetEnabled(wallsLeft && enabled);
}
}  // namespace

// Call it once per view: arenas are appended to _matchArenas and click actions are added to the
// buttons, so a second call would double both. A path or component the files lack throws a
// UiError, which leaves the members after it unset.
void BoardView::Bind(const UiScreen& board, const UiScreen& screen, Templates templates) {
    _templates = std::move(templates);
    _grid = &board.Get<GridNormal>("GameGo/Grid");
    _cam1Transform = &board.Object("Cam1Transform");
    _cam2Transform = &board.Object("Cam2Transform");
    _gameGo = &board.Object("GameGo");
    // Every arena of the file, the first being the fallback.
    for (SceneObject* arena : board.Object("GameGo/MatchArenas").children()) _matchArenas.push_back(arena);
    _boardParent = &board.Object("GameGo/BoardParent");
    _fixWallParent = &board.Object("GameGo/FixWallParent");
    _wallPointParent = &board.Object("GameGo/WallPointParent");
    _pieceParent = &board.Object("GameGo/PieceParent");
    _mechanicAudioSource = &board.Get<AudioSource>("MechanicAudioSource");

    _offlineUIGo = &board.Object("OfflineUIGo");
    auto wallButton = [&](const std::string& button, const std::string& label) {
        // The label is looked up directly below its button; WallButtonOf and HideRivalWallButton
        // rely on that when they go from label to parent.
        Label* text = &board.Get<Label>("OfflineUIGo/" + button + "/" + label);
        board.OnClick("OfflineUIGo/" + button, [this, text] { ShowWallPoints(text); });
        return text;
    };
    _playerWallLabelOffline = wallButton("PlayerWallButtonOffline", "PlayerWallLabelOffline");
    _playerWallCountOffline = &board.Get<Label>("OfflineUIGo/PlayerWallCountOffline");
    _rivalWallLabelOffline = wallButton("RivalWallButtonOffline", "RivalWallLabelOffline");
    _rivalWallCountOffline = &board.Get<Label>("OfflineUIGo/RivalWallCountOffline");
    // Asks what the back key asks.
    board.OnClick("OfflineUIGo/SurrenderButtonOffline", [scenes = _gm.services().scenes] {
        // scenes was copied when Bind ran, so the service has to be set by then; with a null one
        // the button does nothing.
        if (scenes) scenes->CloseGame();
    });
    _onlineUIGo = &board.Object("OnlineUIGo");
    _playerWallLabel = &board.Get<Label>("OnlineUIGo/PlayerWallLabel");
    _rivalWallLabel = &board.Get<Label>("OnlineUIGo/RivalWallLabel");

    _playerOneAvatar = &screen.Get<AvatarModel>("PlayerOneAvatar");
    _playerTwoAvatar = &screen.Get<AvatarModel>("PlayerTwoAvatar");
    _addWallLabel = &screen.Get<Label>("AddWallGo/AddWallLabel");
    screen.OnClick("AddWallGo", [this] { ShowWallPoints(_addWallLabel); });
}

// Pieces and tiles already stand in the scene and are only collected again, whereas walls and wall
// points are copies of templates, so the old ones are destroyed first or they would pile up. Walls
// placed during play are not restored here; each needs its own AddPlacedWallView.
void BoardView::Rebuild() {
    AddPieces();
    AddBoards();
    if (_wallPointParent) _wallPointParent->DestroyChildren();
    if (_fixWallParent) _fixWallParent->DestroyChildren();
    // The border walls get hidden views, so that the scene lists every wall of the model.
    for (const Models::Wall& wall : Rules::BorderWalls()) AddWallView(wall, "", false);
    AddWallPoints();
    // Needs AddPieces to have run. Both bounds matter: the scene may hold fewer pieces than
    // kPawnCount, or more, and the model has no pawn for the extra ones.
    for (int i = 0; i < Rules::kPawnCount && i < static_cast<int>(_pieces.size()); ++i)
        _pieces[i]->SetCell(_gm.Board().Pawn(i));
}

// The order of the children sets the pawn numbers: the first child with a Piece is pawn 0, the
// next pawn 1. Reordering them in the scene file would swap the sides.
void BoardView::AddPieces() {
    _pieces.clear();
    if (!_pieceParent) return;
    for (SceneObject* child : _pieceParent->children())
        if (auto* piece = child->GetComponent<Piece>()) _pieces.push_back(piece);
}

void BoardView::AddBoards() {
    _boardSprites.clear();
    GridNormal* grid = _grid;
    if (!_boardParent || !grid) return;
    // Counts tiles, not children, so a child without a Tile shifts no cell. On a grid of 9 by 9, k
    // = 0 becomes cell (1, 9), k = 8 becomes (9, 9) and k = 10 becomes (2, 8).
    int k = 0;
    for (SceneObject* child : _boardParent->children()) {
        auto* tile = child->GetComponent<Views::GamePlay::Tile>();
        if (!tile) continue;
        // Row by row from the top, left to right within a row.
        Vector2Int cell{k % grid->totalCol + 1, grid->totalRow - k / grid->totalCol};
        tile->Cell = cell;
        child->SetWorldPosition(grid->GridToWorld(cell));
        tile->SetOnTap([this, tile] { OnTap(*tile); });
        _boardSprites[cell] = tile;
        ++k;
    }
}

// Without the template for the wall's direction, or without a parent for the copies, no view is
// made; the model is not affected.
void BoardView::AddWallView(const Models::Wall& wall, const std::string& picName, bool shown) {
    const Prefab& prefab = wall.WallType == WallType::HORIZONTAL ? _templates.hWall : _templates.vWall;
    if (!prefab || !_fixWallParent) return;
    SceneObject& copy = prefab(*_fixWallParent);
    if (auto* view = copy.GetComponent<Views::GamePlay::Wall>()) {
        view->Set(wall, picName);
        view->Active(shown);
    }
}

void BoardView::AddPlacedWallView(const Models::Wall& wall) {
    AddWallView(wall, wall.wallName, true);
}

void BoardView::AddWallPoints() {
    if (!_templates.wallPoint || !_wallPointParent) return;
    for (Vector2Int corner : Rules::WallPoints()) {
        SceneObject& copy = _templates.wallPoint(*_wallPointParent);
        copy.name = "WallPoint_" + std::to_string(corner.x) + "_" + std::to_string(corner.y);
        if (auto* point = copy.GetComponent<Views::GamePlay::WallPoint>()) {
            point->SetCell(corner);
            point->OnAddWall = [this](WallType type, Vector2Int pos) { _gm.OnWallPointAddWall(type, pos); };
        }
        // Points start hidden; ShowWallPoints activates them when wall mode opens.
        copy.SetActive(false);
    }
}

// Destroying inside the loop works because WallPoints returns a separate list, not the parent's
// own children.
void BoardView::RemoveWallpoint(Vector2Int cell) {
    for (Views::GamePlay::WallPoint* point : WallPoints())
        if (point->Cell() == cell) point->gameObject().Destroy();
}

// Collected from the scene on each call instead of being cached, so points added by AddWallPoints
// need no bookkeeping here.
std::vector<Views::GamePlay::WallPoint*> BoardView::WallPoints() const {
    std::vector<Views::GamePlay::WallPoint*> points;
    if (!_wallPointParent) return points;
    for (SceneObject* child : _wallPointParent->children())
        if (auto* point = child->GetComponent<Views::GamePlay::WallPoint>()) points.push_back(point);
    return points;
}

// Writes the finished text once, for the layout in use. It has to be called again after a wall is
// placed, as the labels do not follow the counts.
void BoardView::SetupWallCount() {
    const bool online = _gm.Setup().Online();
    Label* player = online ? _playerWallLabel : _playerWallCountOffline;
    Label* rival = online ? _rivalWallLabel : _rivalWallCountOffline;
    if (player)
        player->text = Localization::Format("ui_wall_count", _gm.PlayerWallCount(), Rules::kWallsPerSide);
    if (rival)
        rival->text = Localization::Format("ui_wall_count", _gm.RivalWallCount(), Rules::kWallsPerSide);
}

void BoardView::FaceFirstPlayer() {
    if (!_gameGo || !_cam1Transform) return;
    _gameGo->SetWorldPosition(_cam1Transform->WorldPosition());
    _gameGo->transform.localRotation = _cam1Transform->WorldRotation();
}

void BoardView::Rotate() {
    // The pieces stand below _gameGo, so if Cam2Transform is turned by 180, their own 180 brings
    // the sum to 360 and they look upright. _pieces has to be filled before this.
    for (Piece* piece : _pieces) piece->gameObject().transform.localRotation = 180;
    if (_gameGo && _cam2Transform) {
        _gameGo->SetWorldPosition(_cam2Transform->WorldPosition());
        _gameGo->transform.localRotation = _cam2Transform->WorldRotation();
        // The board turns for the second player; the arena's picture turns back so it stays upright.
        for (SceneObject* arena : _matchArenas)
            if (arena) arena->transform.localRotation = -_gameGo->transform.localRotation;
    }
}

// An unknown name gives the first arena, so nullptr comes back only when Bind found none.
SceneObject* BoardView::GetArena(const std::string& matchName) const {
    for (SceneObject* arena : _matchArenas)
        if (arena && arena->name == matchName) return arena;
    return _matchArenas.empty() ? nullptr : _matchArenas.front();
}

void BoardView::ShowLayout(bool online) {
    if (_offlineUIGo) _offlineUIGo->SetActive(!online);
    if (_onlineUIGo) _onlineUIGo->SetActive(online);
}

// Hides the label's parent, the button object, and the label with it.
void BoardView::HideRivalWallButton() {
    if (Label* label = _rivalWallLabelOffline)
        if (SceneObject* button = label->gameObject().parent()) button->SetActive(false);
}

// Passes the list on even when it is empty, unlike DressAvatars.
void BoardView::DressBothAvatars(const std::vector<Models::UserAvatar>& avatar) {
    for (AvatarModel* figure : {_playerOneAvatar, _playerTwoAvatar})
        if (figure) figure->Build(avatar);
}

void BoardView::DressAvatars(const std::vector<Models::UserAvatar>& mine,
                             const std::vector<Models::UserAvatar>& rival) {
    // An empty list leaves the portrait as it is.
    if (_playerOneAvatar && !mine.empty()) _playerOneAvatar->Build(mine);
    if (_playerTwoAvatar && !rival.empty()) _playerTwoAvatar->Build(rival);
}

// Gives -1 for an unknown device and for a piece beyond kPawnCount, so callers must check before
// using the result as an index. When two pieces carry the same id, the first one counts.
int BoardView::PawnOf(const std::string& deviceId) const {
    const auto it = std::find_if(_pieces.begin(), _pieces.end(),
                                 [&](const Piece* p) { return p->DeviceId() == deviceId; });
    const int pawn = static_cast<int>(it - _pieces.begin());
    return it == _pieces.end() || pawn >= Rules::kPawnCount ? -1 : pawn;
}

void BoardView::ShowAvailableTiles(Piece& piece) {
    if (_gm.lockGame() || _gm.ActionsHeld()) return;
    // A second tap on the pawn takes the offer back.
    if (!_availableTiles.empty()) {
        RemoveAvailableTiles();
        return;
    }
    const auto it = std::find(_pieces.begin(), _pieces.end(), &piece);
    const int pawn = static_cast<int>(it - _pieces.begin());
    // A piece that is not in _pieces, or has no pawn in the model, must not reach Board().Pawn
    // below.
    if (it == _pieces.end() || pawn >= Rules::kPawnCount) return;
    _selectedPiece = &piece;
    for (Vector2Int cell : Rules::GetNeighbours(_gm.Board(), _gm.Board().Pawn(pawn))) {
        auto tile = _boardSprites.find(cell);
        // A neighbour without a tile in the scene is skipped, so it is not offered.
        if (tile == _boardSprites.end()) continue;
        _availableTiles.push_back(tile->second);
        tile->second->SetColor(_tileSelectColor);
    }
}

// Restores the colour before clearing, since the list is the only record of which tiles were
// coloured. The emptied list also makes OnTap ignore further taps.
void BoardView::RemoveAvailableTiles() {
    for (Views::GamePlay::Tile* tile : _availableTiles) tile->SetColor(_tileDefaultColor);
    _availableTiles.clear();
}

// Every tile reports its taps, so those outside the current offer are dropped here. Offline both
// sides play on one device, and the side on turn is therefore named in the call.
void BoardView::OnTap(Views::GamePlay::Tile& tile) {
    if (std::find(_availableTiles.begin(), _availableTiles.end(), &tile) == _availableTiles.end()) return;
    if (_gm.Setup().Online())
        _gm.MovePiece(tile.Cell);
    else
        _gm.MovePiece(tile.Cell, _gm.turnType() == PlayerType::PLAYER ? "PLAYER" : "RIVAL");
}

// An index outside _pieces returns without calling arrived.
void BoardView::Glide(int pawn, Vector2Int to, std::function<void()> arrived) {
    if (pawn < 0 || pawn >= static_cast<int>(_pieces.size())) return;
    _selectedPiece = _pieces[pawn];
    _selectedPiece->Move(to, std::move(arrived));
}

void BoardView::SettlePieces() {
    for (int i = 0; i < static_cast<int>(_pieces.size()) && i < Rules::kPawnCount; ++i) {
        Piece* piece = _pieces[i];
        // Routine and tween are ended before the cell is set, or a glide still under way could
        // carry the piece off again. SetCell comes last so that the model's position wins over the
        // tween's end.
        piece->StopAllRoutines();
        if (auto* tween = piece->gameObject().GetComponent<TweenPosition>()) tween->Finish();
        piece->SetCell(_gm.Board().Pawn(i));
    }
}

// A turnOwner other than 0 or 1 switches both highlights off.
void BoardView::SetHighlights(int turnOwner) {
    if (_pieces.size() < 2) return;
    _pieces[0]->SetActiveHighlight(turnOwner == 0);
    _pieces[1]->SetActiveHighlight(turnOwner == 1);
}

void BoardView::SetPieceColliders(bool enabled) {
    for (Piece* piece : _pieces)
        if (auto* collider = piece->gameObject().GetComponent<BoxCollider>()) collider->SetEnabled(enabled);
}

// Any pawn other than 0 gets the rival's label.
Label* BoardView::OfflineWallLabel(int pawn) const {
    return pawn == 0 ? _playerWallLabelOffline : _rivalWallLabelOffline;
}

void BoardView::ShowWallPoints(Label* label) {
    if (_gm.lockGame() || _gm.ActionsHeld()) return;
    SetPieceColliders(false);
    RemoveAvailableTiles();
    if (_gm.Setup().Online()) {
        if (_gm.turnType() != PlayerType::PLAYER) return;
    } else {
        // Each side places its walls through its own button, and only on its own turn.
        if (label && label != OfflineWallLabel(_gm.Model().TurnOwner())) return;
        // Kept for HideWallPoints, which takes no label and may be called by something other than
        // the button that opened the mode.
        _offlineWallLabel = label;
    }
    // The same button opens and closes the mode: the first press sets the flag, offers
    // "ui_cancel_wall" and shows the points, the next one ends in HideWallPoints.
    if (!_selectWallPoint) {
        _selectWallPoint = true;
        if (label) label->SetKey("ui_cancel_wall");
        for (Views::GamePlay::WallPoint* point : WallPoints()) point->gameObject().SetActive(true);
        if (_gm.onWallModeOpened) _gm.onWallModeOpened();
        return;
    }
    if (label) label->SetKey("ui_add_wall");
    HideWallPoints();
}

// Closes wall mode and may be called when it is not open: the flag, colliders and points are
// simply set to their closed state, and _offlineWallLabel is null unless an offline button opened
// the mode.
void BoardView::HideWallPoints() {
    SetPieceColliders(true);
    _selectWallPoint = false;
    // A side that has used up its walls keeps the text of its disabled button.
    if (_addWallLabel)
        _addWallLabel->SetKey(_gm.PlayerWallCount() < Rules::kWallsPerSide ? "ui_add_wall" : "ui_end_wall");
    // Offline each side has its own button: the one that opened the mode gets its text back, so it does
    // not offer to cancel a mode that is over while the other side plays.
    if (_offlineWallLabel) {
        // Turns the label back into a pawn number, the reverse of OfflineWallLabel, so that the
        // count of the side that opened the mode is read, whoever is on turn by now.
        const int pawn = _offlineWallLabel == _playerWallLabelOffline ? 0 : 1;
        _offlineWallLabel->SetKey(_gm.Model().WallsLeft(pawn) > 0 ? "ui_add_wall" : "ui_end_wall");
        _offlineWallLabel = nullptr;
    }
    for (Views::GamePlay::WallPoint* point : WallPoints()) point->gameObject().SetActive(false);
}

// Resets only the flag and what the points themselves show; label texts, piece colliders and the
// points' active state are changed in HideWallPoints.
void BoardView::DeselectWallPoints() {
    _selectWallPoint = false;
    for (Views::GamePlay::WallPoint* point : WallPoints()) point->HideWalls();
}

// Reads turn and wall counts at the moment of the call, so it has to run after each change of turn
// and each placed wall. With pawn 0 on turn and walls left on both sides, both buttons read
// "ui_add_wall" but only pawn 0's takes presses.
void BoardView::SetWallButtons() {
    const Rules::MatchModel& model = _gm.Model();
    if (!_gm.Setup().Online()) {
        // The side on turn may place a wall while it has some left; the other side's button waits.
        for (int pawn = 0; pawn < Rules::kPawnCount; ++pawn)
            SetWallButton(OfflineWallLabel(pawn), model.WallsLeft(pawn) > 0, pawn == model.TurnOwner());
        return;
    }
    // The one add-wall button takes presses only on this device's turn, while walls are left.
    SetWallButton(_addWallLabel, model.WallsLeft(_gm.OwnPawn()) > 0, _gm.turnType() == PlayerType::PLAYER);
}

void BoardView::DisableWallButtons() {
    // Closing the mode resets texts and points but not the buttons' enabled state, which the loop
    // then clears. SetWallButtons enables the button of the side on turn again.
    HideWallPoints();
    for (Label* label : {_addWallLabel, _playerWallLabelOffline, _rivalWallLabelOffline})
        if (auto* button = WallButtonOf(label)) button->SetEnabled(false);
}

void BoardView::PlayClip(const std::string& clip) {
    if (_mechanicAudioSource) _mechanicAudioSource->PlayOneShot(clip);
}
