/*
 * Turns a press and drag on a grid corner into a wall placement. A press opens the four arrows and
 * registers for the drag's end; while the finger moves, TrackDirection keeps the chosen direction
 * in _lastWallArrow, and OnEnd hands that direction to Place. A tap on an arrow reaches Place
 * directly through the same Add methods. Place reports the wall through OnAddWall and closes the
 * arrows, leaving it to the handler to act on it.
 */
#include "match/views/WallPoint.h"

#include <cmath>
#include <numbers>

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GridNormal.h"
#include "match/views/WallPointAnimation.h"
#include "rules/Placement.h"

namespace Views::GamePlay {

namespace {
// A world-space offset seen in the board's own frame: the board may be turned half a turn for the second
// player, and a drag toward the top of the screen must then still place the wall that shows above.
Vector2 ToBoardFrame(Vector2 d, float boardRotationDeg) {
    // Rotates the offset by the opposite of the board's angle. With the board at 180 degrees, a
    // drag of (10, 50) becomes (-10, -50), so an upward drag on the screen selects the board's
    // DOWN.
    if (boardRotationDeg == 0) return d;
    float r = -boardRotationDeg * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    // At quarter turns sine and cosine are exactly 0, 1 or -1, but the float pi leaves a tiny
    // remainder; rounding removes it so that one axis does not leak into the other.
    if (std::fmod(std::fabs(boardRotationDeg), 90.0f) == 0.0f) {
        c = std::round(c);
        s = std::round(s);
    }
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}
}  // namespace

void WallPoint::SetCell(Vector2Int corner) {
    _cell = corner;
    if (auto* grid = _grid.get()) gameObject().SetWorldPosition(grid->NodeToWorld(corner));
}

WallPoint::WallPoint(GameManager& gm, GridNormal& grid)
    : _gm(gm.WeakRef<GameManager>()), _grid(grid.WeakRef<GridNormal>()) {}

void WallPoint::Bind(const UiScreen& point) {
    _walls = &point.Object("Walls");
    rWall = &point.Get<WallPointAnimation>("Walls/Right");
    uWall = &point.Get<WallPointAnimation>("Walls/Up");
    dWall = &point.Get<WallPointAnimation>("Walls/Down");
    lWall = &point.Get<WallPointAnimation>("Walls/Left");
    point.OnClick("Walls/Right", [this] { AddRightWall(); });
    point.OnClick("Walls/Up", [this] { AddUpWall(); });
    point.OnClick("Walls/Down", [this] { AddDownWall(); });
    point.OnClick("Walls/Left", [this] { AddLeftWall(); });
}

void WallPoint::Start() {
    // The drag's origin is taken once, here or at the first press, and SetCell does not renew it:
    // the point must stand on its corner before either happens.
    if (!_posTaken) {
        _pos = gameObject().WorldPosition();
        _posTaken = true;
    }
}

void WallPoint::OnEnable() {
    _select = false;
}

void WallPoint::OnDisable() {
    HideWalls();
}

void WallPoint::OnPress(bool pressed) {
    if (pressed) ShowWalls();
}

bool WallPoint::IsEmpty(WallArrow wallArrow) const {
    auto* gm = _gm.get();
    // With the match gone the answer is no, so the direction counts as taken.
    return gm && Rules::IsDirectionEmpty(gm->Board(), _cell, wallArrow);
}

bool WallPoint::removed(WallArrow wallArrow) const {
    switch (wallArrow) {
        case WallArrow::UP:
            return _removeUp;
        case WallArrow::DOWN:
            return _removeDown;
        case WallArrow::LEFT:
            return _removeLeft;
        case WallArrow::RIGHT:
            return _removeRight;
        case WallArrow::NIL:
            break;
    }
    return false;
}

void WallPoint::ShowWalls() {
    if (auto* gm = _gm.get()) gm->view.DeselectWallPoints();
    // A press may come before the first frame has started the wall point.
    if (!_posTaken) {
        _pos = gameObject().WorldPosition();
        _posTaken = true;
    }
    if (_walls) _walls->SetActive(true);
    _lastWallArrow = WallArrow::NIL;
    // HideWalls can remove only the one id kept here, so a repeated press must not register a
    // second handler.
    if (_dragEndHandler == 0) _dragEndHandler = Input::OnDragEnd().Add([this](SceneObject*) { OnEnd(); });
    _select = true;
    // Hiding an arrow does not stop a drag from selecting its direction; the flag set beside it is
    // what makes Place refuse the wall.
    if (!IsDownEmpty()) {
        RemoveDown();
        _removeDown = true;
    }
    if (!IsUpEmpty()) {
        RemoveUp();
        _removeUp = true;
    }
    if (!IsLeftEmpty()) {
        RemoveLeft();
        _removeLeft = true;
    }
    if (!IsRightEmpty()) {
        RemoveRight();
        _removeRight = true;
    }
}

void WallPoint::HideWalls() {
    _select = false;
    if (_dragEndHandler != 0) {
        Input::OnDragEnd().Remove(_dragEndHandler);
        _dragEndHandler = 0;
    }
    if (_walls) _walls->SetActive(false);
}

void WallPoint::Update(float) {
    TrackDirection();
}

void WallPoint::TrackDirection() {
    const Vector2 d = ToBoardFrame((Vector3(Input::touchPosition) - _pos).xy(), gameObject().WorldRotation());
    WallArrow direction;
    float distance;
    // The longer axis decides, and a tie goes to the vertical one: (30, -80) gives DOWN with
    // distance 80, (40, 40) gives UP.
    if (std::fabs(d.x) > std::fabs(d.y)) {
        direction = d.x > 0 ? WallArrow::RIGHT : WallArrow::LEFT;
        distance = std::fabs(d.x);
    } else {
        direction = d.y > 0 ? WallArrow::UP : WallArrow::DOWN;
        distance = std::fabs(d.y);
    }
    if (distance > _cancelRadius) {
        SelectWall(direction);
    } else {
        // The finger came back: no wall.
        DeselectAll();
        // Forgetting the direction lets SelectWall highlight the same arrow again when the finger
        // moves back out.
        _lastWallArrow = WallArrow::NIL;
    }
}

void WallPoint::DeselectAll() {
    for (WallPointAnimation* a : {rWall, lWall, uWall, dWall})
        if (a) a->Deselect();
}

void WallPoint::SelectWall(WallArrow wallArrow) {
    // TrackDirection calls this every frame; without the early return the arrow's Select would be
    // run anew each time.
    if (wallArrow == _lastWallArrow) return;
    DeselectAll();
    _lastWallArrow = wallArrow;
    WallPointAnimation* highlight = nullptr;
    switch (wallArrow) {
        case WallArrow::LEFT:
            highlight = lWall;
            break;
        case WallArrow::RIGHT:
            highlight = rWall;
            break;
        case WallArrow::UP:
            highlight = uWall;
            break;
        case WallArrow::DOWN:
            highlight = dWall;
            break;
        case WallArrow::NIL:
            break;
    }
    if (highlight) highlight->Select();
}

void WallPoint::OnEnd() {
    // Once HideWalls has closed the arrows, a drag end that still arrives must not place a wall.
    if (!_select) return;
    // The release point decides, also when no frame ran between the last move and the release.
    TrackDirection();
    switch (_lastWallArrow) {
        case WallArrow::LEFT:
            AddLeftWall();
            break;
        case WallArrow::RIGHT:
            AddRightWall();
            break;
        case WallArrow::UP:
            AddUpWall();
            break;
        case WallArrow::DOWN:
            AddDownWall();
            break;
        case WallArrow::NIL:
            break;
    }
}

void WallPoint::Place(WallArrow wallArrow, bool removedFlag) {
    // A blocked direction returns before HideWalls, so the arrows stay open and another one can
    // still be chosen.
    if (removedFlag) return;
    // The drag starts at a corner, while the handler is given the wall's type and midpoint as the
    // rules work them out.
    const Rules::WallPlan wall = Rules::WallFromDrag(_cell, wallArrow);
    // The handler may switch this wall point off (and so close it) before it returns.
    auto alive = WeakRef<WallPoint>();
    if (OnAddWall) OnAddWall(wall.type, wall.midpoint);
    if (alive) HideWalls();
}

void WallPoint::AddUpWall() {
    Place(WallArrow::UP, _removeUp);
}

void WallPoint::AddDownWall() {
    Place(WallArrow::DOWN, _removeDown);
}

void WallPoint::AddLeftWall() {
    Place(WallArrow::LEFT, _removeLeft);
}

void WallPoint::AddRightWall() {
    Place(WallArrow::RIGHT, _removeRight);
}

void WallPoint::HideArrow(WallPointAnimation* arrow) {
    if (arrow) arrow->gameObject().SetActive(false);
}

void WallPoint::RemoveUp() {
    HideArrow(uWall);
}

void WallPoint::RemoveDown() {
    HideArrow(dWall);
}

void WallPoint::RemoveLeft() {
    HideArrow(lWall);
}

void WallPoint::RemoveRight() {
    HideArrow(rWall);
}

}  // namespace Views::GamePlay
