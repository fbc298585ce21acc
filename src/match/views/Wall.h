#pragma once
#include <string>

#include "engine/Widgets.h"
#include "net/models/Board.h"

class GridNormal;
class UiScreen;

namespace Views::GamePlay {

// The view of one wall of the wall list.
class Wall : public Behaviour {
  public:
    // The grid that places it.
    explicit Wall(GridNormal& grid);
    // Takes its picture ("Pic") from a copy of the wall's template.
    void Bind(const UiScreen& wall, ::WallType type);
    const Models::Wall& WallModel() const { return _wall; }
    ::WallType GetWallType() const { return _wallType; }
    bool State() const { return _state; }
    Vector2Int Cell() const { return _cell; }
    // Also moves the view to the corner.
    void SetCell(Vector2Int corner);

    void Set(const Models::Wall& wall, const std::string& picName);
    void Active(bool state);

  private:
    Ref<GridNormal> _grid;
    Sprite* _picSprite = nullptr;
    SceneObject* _pic = nullptr;
    PlayerType _playerType = PlayerType::PLAYER;
    ::WallType _wallType = ::WallType::HORIZONTAL;
    Models::Wall _wall;
    Vector2Int _cell;
    bool _state = false;
};

}  // namespace Views::GamePlay
