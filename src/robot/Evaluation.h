#pragma once
#include "robot/SearchBoard.h"

// The searching levels' judgement of a quiet position, from the side to move's point of view, in
// sixteenths of a move.
namespace RobotSearch {

inline constexpr int kStep = 16;
// Above every judgement of a quiet position: a win found by the search, less the plies it takes.
inline constexpr int kWin = 30000;
inline constexpr int kWinBound = kWin - 1000;

// `toMoveDistance` and `otherDistance` are the two pawns' fewest moves to their goal rows.
//
// The race in moves dominates: moving first is worth half a move, since with no walls left the side to
// move wins exactly when its way is no longer than the other's. A wall in hand is worth one and a half
// moves: at under half a move (the first setting tried in bench) the hard level spent its walls early and
// then, facing the other side's walls, stalled short of its goal, stepping back and forth, since a wall
// that lies beyond the search's horizon costs nothing. When the side that is behind can no longer place
// walls the race is as good as decided, whatever the margin.
constexpr int Evaluate(const SearchBoard& b, int toMoveDistance, int otherDistance) {
    constexpr int kTempo = kStep / 2;
    constexpr int kWallInHand = 24;
    constexpr int kDecidedRace = 40 * kStep;
    const int me = b.toMove;
    const int other = b.Other();
    int score = kStep * (otherDistance - toMoveDistance) + kTempo +
                kWallInHand * (b.wallsLeft[me] - b.wallsLeft[other]);
    if (b.wallsLeft[other] == 0 && toMoveDistance <= otherDistance) score += kDecidedRace;
    if (b.wallsLeft[me] == 0 && otherDistance < toMoveDistance) score -= kDecidedRace;
    return score;
}

}  // namespace RobotSearch
