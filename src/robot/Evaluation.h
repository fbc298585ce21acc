#pragma once
#include <algorithm>

#include "robot/SearchBoard.h"

// The searching levels' judgement of a quiet position, from the side to move's point of view, in
// sixteenths of a move.
namespace RobotSearch {

inline constexpr int kStep = 16;
// Above every judgement of a quiet position: a win found by the search, less the plies it takes.
inline constexpr int kWin = 30000;
inline constexpr int kWinBound = kWin - 1000;

inline constexpr int kTempo = kStep / 2;
inline constexpr int kWallInHand = 24;
inline constexpr int kWallInHandPerTargetMove = 4;
inline constexpr int kDecidedRace = 4 * Rules::kCellCount * kStep;

// The worth of walls in hand against a pawn `targetDistance` moves from its goal: one and a half moves
// each, less when that pawn is close, since a wall kept then will soon have nothing left to stop. Both
// settings come from playing the levels in bench: at under half a move the hard level spent its walls
// early and then, facing the other side's walls, stalled short of its goal stepping back and forth (a
// wall beyond the search's horizon costs nothing); at a flat one and a half moves the medium level kept
// its walls while the other pawn walked home.
constexpr int WallsInHand(int walls, int targetDistance) {
    return walls * std::min(kWallInHand, kWallInHandPerTargetMove * targetDistance);
}

// `toMoveDistance` and `otherDistance` are the two pawns' fewest moves to their goal rows.
//
// The race in moves dominates: moving first is worth half a move, since with no walls left the side to
// move wins exactly when its way is no longer than the other's. Once the side that is behind can place no
// more walls the race is as good as decided, and what counts is how soon the winner arrives: judged by
// the margin, the winner kept stepping into the loser's way to lengthen it and never arrived.
constexpr int Evaluate(const SearchBoard& b, int toMoveDistance, int otherDistance) {
    const int me = b.toMove;
    const int other = b.Other();
    if (b.wallsLeft[other] == 0 && toMoveDistance <= otherDistance)
        return kDecidedRace - kStep * toMoveDistance + (otherDistance - toMoveDistance);
    if (b.wallsLeft[me] == 0 && otherDistance < toMoveDistance)
        return -(kDecidedRace - kStep * otherDistance + (toMoveDistance - otherDistance));
    return kStep * (otherDistance - toMoveDistance) + kTempo + WallsInHand(b.wallsLeft[me], otherDistance) -
           WallsInHand(b.wallsLeft[other], toMoveDistance);
}

}  // namespace RobotSearch
