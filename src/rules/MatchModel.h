#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"
#include "rules/Refusal.h"

namespace Rules {

// A side that lets this many turns in a row run out loses the match.
inline constexpr int kMissesToLose = 3;

// One match as the rules see it: the board (walls and pawns), the walls each side has placed, the tick
// number, which gives the turn (pawn 0's side on even numbers), the turns each side has let run out in a
// row, and the winner. Sides are pawn indices. Every action is checked before it changes anything; a
// refused action leaves the model as it was.
class MatchModel {
  public:
    // `tickNumber` is the number the match opens with: 0 online (pawn 0's side opens), 1 offline.
    explicit MatchModel(int tickNumber = 0) : _tick(tickNumber) {}

    const BoardState& Board() const { return _board; }
    // Lets tests and tools lay out a position; the match itself changes the board only by its actions.
    BoardState& Board() { return _board; }

    int TickNumber() const { return _tick; }
    // The server, or a log, numbers the ticks: the turn follows the number it gives.
    void SetTickNumber(int tickNumber) { _tick = tickNumber; }
    int TurnOwner() const { return _tick & 1; }

    int WallsPlaced(int side) const { return _walls[side]; }
    int WallsLeft(int side) const { return kWallsPerSide - _walls[side]; }
    int Misses(int side) const { return _misses[side]; }

    // The side whose pawn stands on its goal row, or the rival of a side that ran out of time too often.
    std::optional<int> Winner() const;
    bool IsOver() const { return Winner().has_value(); }
    // Whether the match was won on time rather than on the board.
    bool WonOnTime() const { return _lostOnTime.has_value() && !GoalReached(); }

    Refusal CheckMove(int side, Vector2Int to) const;
    Refusal CheckWall(int side, WallType type, Vector2Int midpoint) const;
    // Apply the action when it is allowed; the tick number then grows by one.
    Refusal Move(int side, Vector2Int to);
    Refusal PlaceWall(int side, const Models::Wall& wall);
    // The side on turn let its clock run out: the turn passes and its misses grow.
    void TimeOut();

  private:
    std::optional<int> GoalReached() const;
    Refusal CheckTurn(int side) const;
    void Acted(int side);

    BoardState _board;
    int _tick = 0;
    std::array<int, kPawnCount> _walls{};
    std::array<int, kPawnCount> _misses{};
    std::optional<int> _lostOnTime;
};

}  // namespace Rules
