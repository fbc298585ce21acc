#pragma once
#include <string>

#include "engine/Widgets.h"
#include "net/models/Board.h"

namespace Views::GamePlay {

// The view of one wall of the wall list.
class Wall : public Behaviour {
  public:
    const Models::Wall& WallModel() const { return _wall; }
    ::WallType GetWallType() const { return _wallType; }
    void SetWallType(::WallType type) { _wallType = type; }
    bool State() const { return _state; }
    Vector2Int Cell() const { return _cell; }
    // Also moves the view to the corner.
    void SetCell(Vector2Int corner);

    void Set(const Models::Wall& wall, const std::string& picName);
    void Active(bool state);

    // Scene wiring.
    Sprite* _picSprite = nullptr;
    SceneObject* _pic = nullptr;

  private:
    PlayerType _playerType = PlayerType::PLAYER;
    ::WallType _wallType = ::WallType::HORIZONTAL;
    Models::Wall _wall;
    Vector2Int _cell;
    bool _state = false;
};

}  // namespace Views::GamePlay
