#pragma once
#include <string>

#include "engine/Widgets.h"
#include "net/models/Board.h"

// A pawn: its side, its logical cell (the one every rule reads) and its pictures.
class Piece : public Behaviour {
  public:
    const std::string& DeviceId() const { return _deviceId; }
    void SetDeviceId(const std::string& id) { _deviceId = id; }
    PlayerType playerType() const { return _playerType; }
    bool InRow() const { return _inRow; }
    void SetInRow(bool v) { _inRow = v; }
    int GoalIndex() const { return _goalIndex; }
    void SetGoalIndex(int row) { _goalIndex = row; }
    Vector2Int Cell() const { return _cell; }
    // Also moves the pawn to the centre of the cell and puts it there on the match's board.
    void SetCell(Vector2Int cell);

    void Set(PlayerType playerType, const std::string& deviceId, const std::string& picName);
    void SetActiveHighlight(bool state, Color color);
    void Snap();
    void Refresh();
    void ForceSnap(Vector2Int cell);
    void RefreshForce(Vector2Int cell);
    void Move(Vector2Int targetCell);
    Routine MoveDelay(Vector2Int targetCell, float duration);

    void Start() override { Refresh(); }
    void OnClick() override;

    // Scene wiring.
    Sprite* _picSprite = nullptr;
    SceneObject* _highLight = nullptr;
    Sprite* _backSprite = nullptr;

  private:
    void GoalTest();
    // While it glides the pawn is drawn above the other, so a jump passes over it.
    void Lift(bool up);
    // The match's board keeps the pawns' cells for the rules.
    void TellBoard();

    std::string _deviceId;
    PlayerType _playerType = PlayerType::PLAYER;
    Vector2Int _cell;
    bool _inRow = false;
    int _goalIndex = 0;
    bool _lifted = false;
};
