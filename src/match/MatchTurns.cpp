/*
 * Passes the turn on in a fixed order: the model's owner becomes a side, the board view is
 * refreshed, listeners are told, and a delayed release of the input flag starts. The model must
 * already hold the action, since the owner is read from it.
 */
#include "match/MatchTurns.h"

#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"

namespace {
constexpr double kUnlockDelaySeconds = 2;
}  // namespace

void MatchTurns::Bind(const UiScreen& board) {
    _lockGo = &board.Object("LockGo");
}

void MatchTurns::ChangeTurn() {
    _gm.view.HideWallPoints();
    const int owner = _gm.Model().TurnOwner();
    _turnType = _gm.SideOf(owner);
    if (!_gm.IsReplay()) _gm.view.SetWallButtons();
    _gm.view.SetHighlights(owner);
    OnChangeTurn.Invoke(_turnType);
    _gm.StartRoutine(UnlockGameDelay());
}

void MatchTurns::LockGame() {
    if (_lockGo) _lockGo->SetActive(true);
    _gm.view.HideWallPoints();
    _gm.view.RemoveAvailableTiles();
}

// Lifts only the overlay; `_lockGame` is a separate lock that UnlockGameDelay clears.
void MatchTurns::UnlockGame() {
    if (_lockGo) _lockGo->SetActive(false);
}

Routine MatchTurns::UnlockGameDelay() {
    co_await WaitSeconds{kUnlockDelaySeconds};
    _lockGame = false;
}

void MatchTurns::OnTimeout(int missedPawn) {
    if (onTimeUp) onTimeUp(_gm.SideOf(missedPawn), _gm.Model().Misses(missedPawn));
}
