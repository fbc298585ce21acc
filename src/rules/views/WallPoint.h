#pragma once
#include <functional>

#include "engine/Widgets.h"
#include "net/models/Board.h"

namespace Views::GamePlay {

// A wall point on one corner of the board: pressed, it shows the directions a wall may take from it.
class WallPoint : public Behaviour {
  public:
    Vector2Int Cell() const { return _cell; }
    // Also moves the wall point to the corner.
    void SetCell(Vector2Int corner);

    std::function<void(::WallType, Vector2Int)> OnAddWall;

    // Scene wiring.
    SceneObject* _walls = nullptr;
    float _cancelRadius = 40;

  private:
    Vector2Int _cell;
};

}  // namespace Views::GamePlay
