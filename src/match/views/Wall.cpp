/*
 * Draws one placed wall: Set copies the model's wall, moves the view to its grid corner and picks
 * the picture.
 */
#include "match/views/Wall.h"

#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GridNormal.h"

namespace Views::GamePlay {

Wall::Wall(GridNormal& grid) : _grid(grid.WeakRef<GridNormal>()) {}

void Wall::Bind(const UiScreen& wall, ::WallType type) {
    _wallType = type;
    _picSprite = &wall.Get<Sprite>("Pic");
    _pic = &_picSprite->gameObject();
}

void Wall::SetCell(Vector2Int corner) {
    _cell = corner;
    // Walls sit on grid nodes, not on cell centres as pawns do.
    if (auto* grid = _grid.get()) gameObject().SetWorldPosition(grid->NodeToWorld(corner));
}

void Wall::Set(const Models::Wall& wall, const std::string& picName) {
    _wall = wall;
    _wallType = wall.WallType;
    SetCell({wall.Cell.x, wall.Cell.y});
    if (_picSprite) _picSprite->spriteName = picName;
}

// Switches the picture's object alone; this view's own object stays as it was.
void Wall::Active(bool state) {
    _state = state;
    if (_pic) _pic->SetActive(state);
}

}  // namespace Views::GamePlay
