#pragma once
#include <functional>
#include <string>

#include "engine/Widgets.h"
#include "net/models/Board.h"

class GameManager;
class GridNormal;
class UiScreen;

// A pawn's view: its side, the cell it is drawn on and its pictures. The match's model keeps the cell the
// rules read; the view reaches it when its glide ends.
class Piece : public Behaviour {
  public:
    // The match it is a pawn of, and the grid that places it.
    Piece(GameManager& gm, GridNormal& grid);
    // Takes its pictures from the pawn's object: its own sprite is the base, "Pic" the skin, "HighLight"
    // the turn marker.
    void Bind(const UiScreen& pawn);
    const std::string& DeviceId() const { return _deviceId; }
    void SetDeviceId(const std::string& id) { _deviceId = id; }
    PlayerType playerType() const { return _playerType; }
    Vector2Int Cell() const { return _cell; }
    // Also moves the pawn to the centre of the cell.
    void SetCell(Vector2Int cell);

    void Set(PlayerType playerType, const std::string& deviceId, const std::string& picName);
    void SetActiveHighlight(bool state);
    void Snap();
    void Refresh();
    void ForceSnap(Vector2Int cell);
    void RefreshForce(Vector2Int cell);
    // Glides to the cell in half a second; `arrived` runs when it is there.
    void Move(Vector2Int targetCell, std::function<void()> arrived = {});
    Routine MoveDelay(Vector2Int targetCell, float duration, std::function<void()> arrived);

    void Start() override { Refresh(); }
    void OnClick() override;

  private:
    // While it glides the pawn is drawn above the other, so a jump passes over it.
    void Lift(bool up);

    Ref<GameManager> _gm;
    Ref<GridNormal> _grid;
    Sprite* _picSprite = nullptr;
    SceneObject* _highLight = nullptr;
    Sprite* _backSprite = nullptr;
    std::string _deviceId;
    PlayerType _playerType = PlayerType::PLAYER;
    Vector2Int _cell;
    bool _lifted = false;
};
