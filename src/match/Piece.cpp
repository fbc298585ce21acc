#include "match/Piece.h"

#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GridNormal.h"

namespace {
// Sprites take their picture's own size; the board's pictures are drawn one cell large.
constexpr Vector2 kPieceSize{96, 96};
// Raises a gliding pawn's pictures above the resting pawn's (which sit at depths 9 to 11).
constexpr int kGlideLift = 5;
}  // namespace

Piece::Piece(GameManager& gm, GridNormal& grid)
    : _gm(gm.WeakRef<GameManager>()), _grid(grid.WeakRef<GridNormal>()) {}

void Piece::Bind(const UiScreen& pawn) {
    _backSprite = &pawn.Get<Sprite>("");
    _picSprite = &pawn.Get<Sprite>("Pic");
    _highLight = &pawn.Object("HighLight");
}

void Piece::SetCell(Vector2Int cell) {
    // On its cell the pawn rests, also when its glide was cut short.
    Lift(false);
    _cell = cell;
    if (auto* grid = _grid.get()) gameObject().SetWorldPosition(grid->GridToWorld(cell));
}

void Piece::Set(PlayerType playerType, const std::string& deviceId, const std::string& picName) {
    _playerType = playerType;
    _deviceId = deviceId;
    bool player = playerType == PlayerType::PLAYER;
    if (picName == "Mohre-Idle") {
        if (_picSprite) _picSprite->gameObject().SetActive(false);
        if (_backSprite) _backSprite->spriteName = player ? "Free_blue" : "Free_red";
    } else {
        if (_picSprite) {
            // No skin (offline, or one the catalogue lacks): the plain base alone.
            _picSprite->gameObject().SetActive(!picName.empty());
            _picSprite->spriteName = picName;
            _picSprite->size = kPieceSize;
        }
        if (_backSprite) _backSprite->spriteName = player ? "Blue" : "Red";
    }
    if (_backSprite) _backSprite->size = kPieceSize;
}

void Piece::SetActiveHighlight(bool state) {
    if (_highLight) _highLight->SetActive(state);
}

void Piece::Snap() {
    auto* grid = _grid.get();
    if (!grid) return;
    SetCell(grid->WorldToGrid(gameObject().WorldPosition()));
}

void Piece::Refresh() {
    Snap();
}

void Piece::ForceSnap(Vector2Int cell) {
    SetCell(cell);
}

void Piece::RefreshForce(Vector2Int cell) {
    ForceSnap(cell);
}

void Piece::Move(Vector2Int targetCell, std::function<void()> arrived) {
    StartRoutine(MoveDelay(targetCell, 0.5f, std::move(arrived)));
}

Routine Piece::MoveDelay(Vector2Int targetCell, float duration, std::function<void()> arrived) {
    if (auto* grid = _grid.get())
        TweenPosition::Begin(gameObject(), duration, grid->GridToWorld(targetCell), true);
    Lift(true);
    co_await WaitSeconds{duration};
    RefreshForce(targetCell);
    if (arrived) arrived();
}

void Piece::Lift(bool up) {
    if (_lifted == up) return;
    _lifted = up;
    const int by = up ? kGlideLift : -kGlideLift;
    for (Sprite* s : {_backSprite, _picSprite})
        if (s) s->depth += by;
}

void Piece::OnClick() {
    auto* gm = _gm.get();
    if (!gm) return;
    gm->view.HideWallPoints();
    // Online and against the computer only this device's own pawn answers; offline each pawn answers on
    // its own side's turn.
    const bool bothSidesHere = !gm->Setup().Online() && !gm->Setup().AgainstComputer();
    bool counts = gm->turnType() == _playerType && (bothSidesHere || _playerType == PlayerType::PLAYER);
    if (counts) gm->view.ShowAvailableTiles(*this);
}
