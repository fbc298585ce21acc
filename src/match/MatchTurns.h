#pragma once
#include <functional>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "rules/Records.h"

class GameManager;
class SceneObject;
class UiScreen;

// Whose turn it is as this device sees it, the input lock while this device's action is on its way, the
// lock overlay while the running clock is out, and the turns lost to the clock. The turn itself is the
// model's; this announces it.
class MatchTurns {
  public:
    explicit MatchTurns(GameManager& gm) : _gm(gm) {}

    // Takes the lock overlay from the board's file.
    void Bind(const UiScreen& board);

    // Recomputes the turn owner from the model and announces it.
    void ChangeTurn();
    void LockGame();
    void UnlockGame();
    Routine UnlockGameDelay();
    // This device has sent an action: input waits for the turn change.
    void LockInput() { _lockGame = true; }
    // The side on turn let its clock run out (the model has counted it already).
    void OnTimeout(int missedPawn);

    PlayerType turnType() const { return _turnType; }
    bool lockGame() const { return _lockGame; }

    // Raised with the new turn owner at every turn change.
    Event<PlayerType> OnChangeTurn;
    // Told when a turn is lost to the clock, after the turn has passed: whose turn it was (as seen from
    // this device) and how many turns in a row that side has now lost.
    std::function<void(PlayerType missed, int missesInARow)> onTimeUp;

  private:
    GameManager& _gm;
    SceneObject* _lockGo = nullptr;
    PlayerType _turnType = PlayerType::PLAYER;
    bool _lockGame = false;
};
