#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "rules/BoardState.h"
#include "rules/BoardTypes.h"

// The computer opponent's choice of action, worked out over a private copy of the board.
//
// The robot scores every pawn step and every wall it may place with a one-ply look-ahead on path
// lengths: the path score of a cell is the number of cells on the path the A* search returns from it to
// the nearest goal-row cell (both ends counted), 1000 when there is none. A step is worth the player's
// best score from their next cells minus the robot's; a wall is worth the same with the wall in place and
// a random penalty of 1 to 4 added to the robot's side, so a wall must beat the best step by that much.
// Ties go to the candidate looked at last (the comparison is >=), except among steps, where the first
// smallest score in the step rule's order wins.

// What the robot reads of the match, copied when its turn comes.
struct RobotPosition {
    // The match's wall list and pawn cells.
    Rules::BoardState board;
    std::array<int, Rules::kPawnCount> goalRows = Rules::kGoalRow;
    // The robot plays the rival's pawn.
    int robotPawn = 1;
    // Walls placed so far by each pawn's side.
    std::array<int, Rules::kPawnCount> wallCounts{};
};

struct RobotChoice {
    TickType tickType = TickType::MOVE;
    // The target cell of a move, or the midpoint corner of a wall.
    Vector2Int target;
    WallType wallType = WallType::HORIZONTAL;
    // The advantage the choice was taken for.
    int score = 0;
    bool operator==(const RobotChoice&) const = default;
};

// A uniform whole number in [minInclusive, maxExclusive). The robot draws once for whether it looks at
// walls this turn (0..99), then once per improvement while it scores the robot's steps behind a wall
// candidate (the penalty, 1..4), in the order the candidates are visited.
using RobotDraw = std::function<int(int minInclusive, int maxExclusive)>;

namespace RobotBrain {

inline constexpr int kNoPath = 1000;
inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 5;
inline constexpr int kMinXp = 100;

// Chance in percent that the robot looks at walls in a turn: 45 for a beginner (xp below 100), then 100
// against a player with more wins than losses, else 50.
constexpr int BotLevel(int xp, int win, int lose) {
    if (xp < kMinXp) return 45;
    return lose < win ? 100 : 50;
}

// The path score of `cell` toward row `goalRow`, with the pawns where the step map has them. Exact when
// below `cap`; otherwise some value not below `cap` (kNoPath when there is no path and `cap` is higher).
int BestMoveScore(const Rules::StepMap& steps, Vector2Int cell, int goalRow, int cap = kNoPath);

// The robot's action, or nothing when it has neither a step that leads anywhere nor a wall worth
// placing (its pawn is shut in). `botLevel` is the chance in percent of looking at walls at all; a side
// that has placed all its walls only moves. When `refusedWalls` is given, every wall candidate that would
// leave a pawn without a way is appended to it, in the order the candidates are visited.
std::optional<RobotChoice> Think(const RobotPosition& position, int botLevel, const RobotDraw& draw,
                                 std::vector<RobotChoice>* refusedWalls = nullptr);

}  // namespace RobotBrain
