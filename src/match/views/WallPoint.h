#pragma once
#include <functional>

#include "engine/Widgets.h"
#include "net/models/Board.h"
#include "rules/BoardTypes.h"

class GameManager;
class GridNormal;
class UiScreen;

namespace Views::GamePlay {

class WallPointAnimation;

// A wall point on one corner of the board: pressed, it shows the directions a wall may take from it, and
// the drag away from it picks one; the wall is placed when the drag ends.
//
// The template's objects:
//   <wall point>   WallPoint, BoxCollider (the press area) and a widget drawn above the tiles, so that a
//                  press on the corner reaches the wall point rather than the tile under it
//     "Walls"      the arrows' holder, hidden until the wall point opens
//       "Right"    right arrow: WallPointAnimation, Animator, and a first child with the arrow's Sprite;
//                  also a button above the other wall points whose tap places its wall (the arrow
//                  reaches over the neighbouring corner), and a "Highlight" shown while chosen
//       "Up", "Down", "Left"   the other arrows, built the same way
// The wall point lives under the board's wall point parent, whose copies the board view makes.
class WallPoint : public Behaviour {
  public:
    using WallArrow = Rules::WallArrow;

    // The match whose board it offers walls on, and the grid that places it.
    WallPoint(GameManager& gm, GridNormal& grid);

    // Takes the arrows from a copy of the wall point's template and makes each a button for its wall.
    void Bind(const UiScreen& point);

    Vector2Int Cell() const { return _cell; }
    // Also moves the wall point to the corner.
    void SetCell(Vector2Int corner);

    void ShowWalls();
    void SelectWall(WallArrow wallArrow);
    void HideWalls();
    void AddUpWall();
    void AddDownWall();
    void AddLeftWall();
    void AddRightWall();
    bool IsUpEmpty() const { return IsEmpty(WallArrow::UP); }
    bool IsDownEmpty() const { return IsEmpty(WallArrow::DOWN); }
    bool IsLeftEmpty() const { return IsEmpty(WallArrow::LEFT); }
    bool IsRightEmpty() const { return IsEmpty(WallArrow::RIGHT); }
    void RemoveUp();
    void RemoveDown();
    void RemoveLeft();
    void RemoveRight();

    bool selected() const { return _select; }
    WallArrow lastWallArrow() const { return _lastWallArrow; }
    // Whether the direction has been found blocked here.
    bool removed(WallArrow wallArrow) const;

    void Start() override;
    void Update(float dt) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPress(bool pressed) override;

    std::function<void(::WallType, Vector2Int)> OnAddWall;

    float _cancelRadius = 40;

  private:
    bool IsEmpty(WallArrow wallArrow) const;
    void TrackDirection();
    void DeselectAll();
    void OnEnd();
    void Place(WallArrow wallArrow, bool removedFlag);
    static void HideArrow(WallPointAnimation* arrow);

    Ref<GameManager> _gm;
    Ref<GridNormal> _grid;
    SceneObject* _walls = nullptr;
    WallPointAnimation* rWall = nullptr;
    WallPointAnimation* lWall = nullptr;
    WallPointAnimation* uWall = nullptr;
    WallPointAnimation* dWall = nullptr;
    Vector2Int _cell;
    WallArrow _lastWallArrow = WallArrow::NIL;
    Vector3 _pos;
    bool _posTaken = false;
    bool _select = false;
    bool _removeDown = false;
    bool _removeUp = false;
    bool _removeLeft = false;
    bool _removeRight = false;
    int _dragEndHandler = 0;
};

}  // namespace Views::GamePlay
