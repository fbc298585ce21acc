#include "robot/RobotBrain.h"

#include <algorithm>
#include <cstring>

#include "rules/MoveSets.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace RobotBrain {
namespace {

using Rules::CellIndex;
using Rules::kCellCount;
using Rules::kColumns;
using Rules::kRows;
using Rules::StepMap;

constexpr uint8_t kUnseen = 0xFF;
static_assert(2 * kCellCount < kUnseen, "path costs fit a byte");

using Rules::Bit;
using Rules::MoveSets;
using Rules::PopLowest;
using Rules::RowCells;
using Cells = Rules::CellSet;

// The layers of a breadth-first search from `start` (forward) or toward it (backward), by moves and by
// cost at once: after n calls of Next, Moves() holds the cells whose fewest moves are n and Cost() those
// whose cheapest cost is n.
template <bool kForward>
class Layers {
  public:
    Layers(const MoveSets& g, Cells start)
        : _g(g), _moves(start), _movesSeen(start), _cost(start), _costSeen(start) {}

    Cells Moves() const { return _moves; }
    Cells Cost() const { return _cost; }
    bool Exhausted() const { return !(_moves | _cost | _costBefore); }

    void Next() {
        _moves = (_g.Plain<kForward>(_moves) | _g.Long<kForward>(_moves)) & ~_movesSeen;
        _movesSeen |= _moves;
        // A plain step from the previous cost layer, or a jump or side-step from the one before it.
        const Cells cost = (_g.Plain<kForward>(_cost) | _g.Long<kForward>(_costBefore)) & ~_costSeen;
        _costSeen |= cost;
        _costBefore = _cost;
        _cost = cost;
    }

  private:
    const MoveSets& _g;
    Cells _moves, _movesSeen;
    Cells _cost, _costSeen, _costBefore = 0;
};

using Distances = std::array<uint8_t, kCellCount>;

void Mark(Cells layer, int value, Distances& out) {
    while (layer) out[PopLowest(layer)] = static_cast<uint8_t>(value);
}

// Fewest moves and cheapest cost from each cell of `query` to the nearest cell of row `goalRow`.
void Backward(const MoveSets& g, int goalRow, Cells query, Distances& moves, Distances& cost) {
    std::memset(moves.data(), kUnseen, moves.size());
    std::memset(cost.data(), kUnseen, cost.size());
    Cells movesLeft = query, costLeft = query;
    Layers<false> layers(g, RowCells(goalRow));
    for (int n = 0; (movesLeft | costLeft) && !layers.Exhausted(); ++n, layers.Next()) {
        Mark(layers.Moves() & movesLeft, n, moves);
        movesLeft &= ~layers.Moves();
        Mark(layers.Cost() & costLeft, n, cost);
        costLeft &= ~layers.Cost();
    }
}

// The exact path score of `start`, when below `best`; otherwise `best` comes back. The A* path to a goal
// cell has at least the fewest moves there; where a cheapest path there has no more moves than that, it
// has no jump or side-step, and the A* path, being one of the cheapest, has just that many. Only goal
// cells where the two differ (near a pawn) are searched with A* itself.
int ForwardScore(const StepMap& s, const MoveSets& g, CellIndex start, int goalRow, int best) {
    const Cells row = RowCells(goalRow);
    Layers<true> layers(g, Bit(start));
    for (int n = 0; layers.Moves() && n + 1 < best; ++n, layers.Next()) {
        Cells goals = layers.Moves() & row;
        if (goals & layers.Cost()) return n + 1;
        while (goals && n + 1 < best) {
            best =
                std::min(best, Rules::PathLength(s, Rules::ToCell(start), Rules::ToCell(PopLowest(goals))));
        }
    }
    return best;
}

// The path scores of one board toward both goal rows. Searches run backwards from each goal row give
// every cell its fewest moves and its cheapest cost to the row. Where the two agree, the score is the
// moves plus one: no A* path to the row has fewer moves, and the one to the cheapest goal cell has no
// more. Elsewhere (next to a pawn) the cell is scored with searches of its own.
class BoardScores {
  public:
    BoardScores(const StepMap& s, const MoveSets& graph, const std::array<int, Rules::kPawnCount>& goalRows)
        : _steps(s), _graph(graph), _goalRows(goalRows) {
        Cells query = 0;
        for (int p = 0; p < Rules::kPawnCount; ++p) {
            _nextCount[p] = Rules::GetNeighbours(s, s.pawn[p], _next[p].data());
            for (int i = 0; i < _nextCount[p]; ++i) query |= Bit(_next[p][i]);
            if (s.pawn[p] != Rules::kNoCell) query |= Bit(s.pawn[p]);
        }
        for (int p = 0; p < Rules::kPawnCount; ++p) {
            if (goalRows[p] < 1 || goalRows[p] > kRows) {
                _moves[p].fill(kUnseen);
                _cost[p].fill(kUnseen);
            } else if (p > 0 && goalRows[p] == goalRows[0]) {
                _moves[p] = _moves[0];
                _cost[p] = _cost[0];
            } else {
                Backward(_graph, goalRows[p], query, _moves[p], _cost[p]);
            }
        }
    }

    // Whether the pawn can reach its goal row.
    bool HasWay(int pawn) const {
        const CellIndex c = _steps.pawn[pawn];
        return c != Rules::kNoCell && _moves[pawn][c] != kUnseen;
    }

    // The cells the pawn may move to, in the step rule's order.
    int NextCount(int pawn) const { return _nextCount[pawn]; }
    CellIndex Next(int pawn, int i) const { return _next[pawn][i]; }

    // The path score of the pawn's next cell `c` toward the pawn's goal row; exact when below `cap`.
    int Score(int pawn, CellIndex c, int cap) const {
        const int moves = _moves[pawn][c];
        if (moves == kUnseen) return kNoPath;
        if (moves + 1 >= cap || _cost[pawn][c] == moves) return moves + 1;
        return ForwardScore(_steps, _graph, c, _goalRows[pawn], std::min(cap, kNoPath));
    }

    // The smallest path score over the pawn's next cells.
    int NextCellsScore(int pawn) const {
        int best = kNoPath;
        for (int i = 0; i < _nextCount[pawn]; ++i) best = std::min(best, Score(pawn, _next[pawn][i], best));
        return best;
    }

  private:
    const StepMap& _steps;
    MoveSets _graph;
    std::array<int, Rules::kPawnCount> _goalRows;
    std::array<std::array<CellIndex, Rules::kMaxNeighbours>, Rules::kPawnCount> _next;
    std::array<int, Rules::kPawnCount> _nextCount;
    std::array<Distances, Rules::kPawnCount> _moves;
    std::array<Distances, Rules::kPawnCount> _cost;
};

struct Evaluation {
    const RobotPosition& position;
    const RobotDraw& draw;
    std::vector<RobotChoice>* refusedWalls;
    int robot;
    int player;
    int score = -kNoPath;
    std::optional<RobotChoice> choice;

    void Moves(const StepMap& s, const MoveSets& graph) {
        const BoardScores scores(s, graph, position.goalRows);
        const int playerMoveScore = scores.NextCellsScore(player);
        int robotScore = kNoPath;
        for (int i = 0; i < scores.NextCount(robot); ++i) {
            const CellIndex n = scores.Next(robot, i);
            const int b = scores.Score(robot, n, robotScore);
            if (b >= robotScore) continue;
            robotScore = b;
            if (playerMoveScore - b >= score) {
                score = playerMoveScore - robotScore;
                choice = RobotChoice{TickType::MOVE, Rules::ToCell(n), WallType::HORIZONTAL, score};
            }
        }
    }

    void Wall(const StepMap& base, const MoveSets& baseMoves, Vector2Int corner, WallType type) {
        StepMap s = base;
        s.AddWall(type, corner);
        const BoardScores scores(s, MoveSets(baseMoves, s, corner), position.goalRows);
        if (!scores.HasWay(robot) || !scores.HasWay(player)) {
            if (refusedWalls) refusedWalls->push_back({TickType::ADD_WALL, corner, type, 0});
            return;
        }
        const int playerMoveScore = scores.NextCellsScore(player);
        int robotScore = kNoPath;
        for (int i = 0; i < scores.NextCount(robot); ++i) {
            const int g = scores.Score(robot, scores.Next(robot, i), robotScore);
            if (g >= robotScore) continue;
            robotScore = g + draw(kMinLevel, kMaxLevel);
            if (playerMoveScore - robotScore >= score) {
                score = playerMoveScore - robotScore;
                choice = RobotChoice{TickType::ADD_WALL, corner, type, score};
            }
        }
    }
};

}  // namespace

int BestMoveScore(const StepMap& s, Vector2Int cell, int goalRow, int cap) {
    const int best = std::min(cap, kNoPath);
    if (goalRow < 1 || goalRow > kRows || !Rules::IsOnBoard(cell)) return best;
    return ForwardScore(s, MoveSets(s), Rules::ToIndex(cell), goalRow, best);
}

std::optional<RobotChoice> Think(const RobotPosition& position, int botLevel, const RobotDraw& draw,
                                 std::vector<RobotChoice>* refusedWalls) {
    const int robot = position.robotPawn == 0 ? 0 : 1;
    Evaluation e{position, draw, refusedWalls, robot, 1 - robot, -kNoPath, std::nullopt};
    const StepMap& base = position.board.Steps();
    const MoveSets baseMoves(base);
    e.Moves(base, baseMoves);

    const int r = draw(0, 100);
    if (r >= botLevel || position.wallCounts[robot] >= Rules::kWallsPerSide) return e.choice;

    // The candidates are the free walls on the board's inner corners, horizontal before vertical.
    for (int x = 1; x < kColumns; ++x) {
        for (int y = 1; y < kRows; ++y) {
            for (WallType type : {WallType::HORIZONTAL, WallType::VERTICAL}) {
                if (Rules::IsWallFree(position.board, type, {x, y})) e.Wall(base, baseMoves, {x, y}, type);
            }
        }
    }
    return e.choice;
}

}  // namespace RobotBrain
