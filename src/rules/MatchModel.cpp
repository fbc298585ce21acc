/*
 * Checks and applies the actions of a match. Move and PlaceWall run their check first and change
 * the board only on NONE; Acted then clears the side's misses and advances the tick, whose parity
 * names the next side.
 */
#include "rules/MatchModel.h"

#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace Rules {

std::optional<int> MatchModel::GoalReached() const {
    for (int side = 0; side < kPawnCount; ++side)
        if (_board.Pawn(side).y == kGoalRow[side]) return side;
    return std::nullopt;
}

// A pawn on its goal row decides before a loss on time does. If side 0 lost on time, 1 - 0 makes
// side 1 the winner.
std::optional<int> MatchModel::Winner() const {
    if (auto side = GoalReached()) return side;
    if (_lostOnTime) return 1 - *_lostOnTime;
    return std::nullopt;
}

Refusal MatchModel::CheckTurn(int side) const {
    if (IsOver()) return Refusal::MATCH_OVER;
    if (side != TurnOwner()) return Refusal::NOT_YOUR_TURN;
    return Refusal::NONE;
}

Refusal MatchModel::CheckMove(int side, Vector2Int to) const {
    if (Refusal r = CheckTurn(side); r != Refusal::NONE) return r;
    return IsStepOffered(_board, _board.Pawn(side), to) ? Refusal::NONE : Refusal::NOT_A_STEP;
}

Refusal MatchModel::CheckWall(int side, WallType type, Vector2Int m) const {
    if (Refusal r = CheckTurn(side); r != Refusal::NONE) return r;
    // CheckTurn has already matched side to TurnOwner(), which is 0 or 1, so the index is in
    // range.
    if (_walls[side] >= kWallsPerSide) return Refusal::NO_WALLS_LEFT;
    return CheckPlacement(_board, type, m);
}

void MatchModel::Acted(int side) {
    _misses[side] = 0;
    ++_tick;
}

Refusal MatchModel::Move(int side, Vector2Int to) {
    const Refusal r = CheckMove(side, to);
    if (r != Refusal::NONE) return r;
    _board.SetPawn(side, to);
    Acted(side);
    return r;
}

Refusal MatchModel::PlaceWall(int side, const Models::Wall& wall) {
    const Refusal r = CheckWall(side, wall.WallType, ToVector(wall.Cell));
    if (r != Refusal::NONE) return r;
    _board.AddWall(wall);
    ++_walls[side];
    Acted(side);
    return r;
}

void MatchModel::TimeOut() {
    const int side = TurnOwner();
    // With a limit of 3, misses going from 2 to 3 lose the match; a loser already recorded is
    // kept.
    if (++_misses[side] >= kMissesToLose && !_lostOnTime) _lostOnTime = side;
    ++_tick;
}

}  // namespace Rules
