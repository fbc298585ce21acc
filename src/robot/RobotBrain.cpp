#include "robot/RobotBrain.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "rules/PathSearch.h"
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

// Sets of board cells, bit i for CellIndex i, so that one move from every cell of a set is a few shifts.
__extension__ using Cells = unsigned __int128;
constexpr Cells Bit(CellIndex c) {
    return Cells{1} << c;
}
constexpr Cells RowCells(int row) {
    return ((Cells{1} << kColumns) - 1) << (kColumns * (row - 1));
}
inline CellIndex PopLowest(Cells& set) {
    const auto low = static_cast<uint64_t>(set);
    const int i = low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(set >> 64));
    set &= set - 1;
    return static_cast<CellIndex>(i);
}

// The moves of the step rule on one board, for sets of cells: a plain step into a free neighbour cell
// costs 1; a jump or side-step past a pawn, at most two from each side of each pawn, costs 2. These are
// the moves GetNeighbours gives, without their order.
class MoveGraph {
  public:
    explicit MoveGraph(const StepMap& s) {
        for (int c = 0; c < kCellCount; ++c) ReadOpenSides(s, static_cast<CellIndex>(c));
        for (CellIndex p : s.pawn) {
            if (p != Rules::kNoCell) _pawns |= Bit(p);
        }
        FindLongMoves(s);
    }

    // The graph of `withWall`, which is this graph's board with one more wall at `corner`: only the four
    // cells around the corner change sides, and the moves past the pawns are found again.
    MoveGraph WithWall(const StepMap& withWall, Vector2Int corner) const {
        MoveGraph g = *this;
        for (Vector2Int c :
             {corner, corner + Vector2Int{1, 0}, corner + Vector2Int{0, 1}, corner + Vector2Int{1, 1}}) {
            if (Rules::IsOnBoard(c)) g.ReadOpenSides(withWall, Rules::ToIndex(c));
        }
        g.FindLongMoves(withWall);
        return g;
    }

    template <bool kForward>
    Cells Plain(Cells set) const {
        if constexpr (kForward) {
            const Cells to = ((set & _open[Rules::UP]) << kColumns) |
                             ((set & _open[Rules::DOWN]) >> kColumns) | ((set & _open[Rules::RIGHT]) << 1) |
                             ((set & _open[Rules::LEFT]) >> 1);
            return to & ~_pawns;
        } else {
            const Cells to = set & ~_pawns;
            return (((to >> kColumns) & _open[Rules::UP]) | ((to << kColumns) & _open[Rules::DOWN]) |
                    ((to >> 1) & _open[Rules::RIGHT]) | ((to << 1) & _open[Rules::LEFT]));
        }
    }
    template <bool kForward>
    Cells Long(Cells set) const {
        if (!(set & (kForward ? _longFrom : _longTo))) return 0;
        Cells out = 0;
        for (int i = 0; i < _longCount; ++i) {
            const LongMove& m = _long[i];
            if (set & Bit(kForward ? m.from : m.to)) out |= Bit(kForward ? m.to : m.from);
        }
        return out;
    }

  private:
    struct LongMove {
        CellIndex from, to;
    };

    void ReadOpenSides(const StepMap& s, CellIndex c) {
        for (int d = 0; d < Rules::kDirectionCount; ++d) {
            if (s.IsBlocked(c, static_cast<Rules::Direction>(d))) {
                _open[d] &= ~Bit(c);
            } else {
                _open[d] |= Bit(c);
            }
        }
    }

    void FindLongMoves(const StepMap& s) {
        _longCount = 0;
        _longFrom = _longTo = 0;
        for (CellIndex p : s.pawn) {
            if (p == Rules::kNoCell) continue;
            for (int d = 0; d < Rules::kDirectionCount; ++d) {
                const auto dir = static_cast<Rules::Direction>(d);
                const Vector2Int from = Rules::ToCell(p) - Rules::kDirectionDelta[d];
                if (!Rules::IsOnBoard(from) || s.IsBlocked(Rules::ToIndex(from), dir)) continue;
                if (!s.IsBlocked(p, dir)) {
                    AddLong(s, Rules::ToIndex(from), static_cast<CellIndex>(p + Rules::kIndexDelta[d]));
                    continue;
                }
                for (Rules::Direction side : Rules::kSideDirections[d]) {
                    if (!s.IsBlocked(p, side))
                        AddLong(s, Rules::ToIndex(from),
                                static_cast<CellIndex>(p + Rules::kIndexDelta[side]));
                }
            }
        }
    }

    void AddLong(const StepMap& s, CellIndex from, CellIndex to) {
        if (s.HasPiece(to)) return;
        _long[_longCount++] = {from, to};
        _longFrom |= Bit(from);
        _longTo |= Bit(to);
    }

    // Per direction, the cells without a wall or the edge on that side; they keep every shift on the board.
    std::array<Cells, Rules::kDirectionCount> _open{};
    Cells _pawns = 0;
    std::array<LongMove, Rules::kPawnCount * Rules::kDirectionCount * 2> _long;
    int _longCount = 0;
    Cells _longFrom = 0;
    Cells _longTo = 0;
};

// The layers of a breadth-first search from `start` (forward) or toward it (backward), by moves and by
// cost at once: after n calls of Next, Moves() holds the cells whose fewest moves are n and Cost() those
// whose cheapest cost is n.
template <bool kForward>
class Layers {
  public:
    Layers(const MoveGraph& g, Cells start)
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
    const MoveGraph& _g;
    Cells _moves, _movesSeen;
    Cells _cost, _costSeen, _costBefore = 0;
};

using Distances = std::array<uint8_t, kCellCount>;

void Mark(Cells layer, int value, Distances& out) {
    while (layer) out[PopLowest(layer)] = static_cast<uint8_t>(value);
}

// Fewest moves and cheapest cost from each cell of `query` to the nearest cell of row `goalRow`.
void Backward(const MoveGraph& g, int goalRow, Cells query, Distances& moves, Distances& cost) {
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
int ForwardScore(const StepMap& s, const MoveGraph& g, CellIndex start, int goalRow, int best) {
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

// Which corners 0..9 hold the midpoint of a wall of each type; the skip tests of the wall candidates
// only ever look there.
class CornerWalls {
  public:
    explicit CornerWalls(const std::vector<Models::Wall>& walls) {
        for (const Models::Wall& w : walls) {
            if (Rules::IsWallType(w.WallType) && InRange(Rules::ToVector(w.Cell)))
                _has[static_cast<int>(w.WallType)].set(Slot(Rules::ToVector(w.Cell)));
        }
    }
    bool Has(Vector2Int c, WallType t) const { return InRange(c) && _has[static_cast<int>(t)].test(Slot(c)); }
    bool HasAny(Vector2Int c) const { return Has(c, WallType::HORIZONTAL) || Has(c, WallType::VERTICAL); }

  private:
    static constexpr int kSpan = kColumns + 1;
    static bool InRange(Vector2Int c) { return c.x >= 0 && c.x < kSpan && c.y >= 0 && c.y < kSpan; }
    static int Slot(Vector2Int c) { return c.x * kSpan + c.y; }
    std::array<std::bitset<kSpan * kSpan>, Rules::kWallTypeCount> _has;
};

bool CheckEmptyRightAndLeft(const CornerWalls& walls, Vector2Int c) {
    return !walls.Has({c.x + 1, c.y}, WallType::HORIZONTAL) &&
           !walls.Has({c.x - 1, c.y}, WallType::HORIZONTAL);
}

bool CheckEmptyUpAndDown(const CornerWalls& walls, Vector2Int c) {
    return !walls.Has({c.x, c.y + 1}, WallType::VERTICAL) && !walls.Has({c.x, c.y - 1}, WallType::VERTICAL);
}

// The path scores of one board toward both goal rows. Searches run backwards from each goal row give
// every cell its fewest moves and its cheapest cost to the row. Where the two agree, the score is the
// moves plus one: no A* path to the row has fewer moves, and the one to the cheapest goal cell has no
// more. Elsewhere (next to a pawn) the cell is scored with searches of its own.
class BoardScores {
  public:
    BoardScores(const StepMap& s, const MoveGraph& graph, const std::array<int, Rules::kPawnCount>& goalRows)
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
    MoveGraph _graph;
    std::array<int, Rules::kPawnCount> _goalRows;
    std::array<std::array<CellIndex, Rules::kMaxNeighbours>, Rules::kPawnCount> _next;
    std::array<int, Rules::kPawnCount> _nextCount;
    std::array<Distances, Rules::kPawnCount> _moves;
    std::array<Distances, Rules::kPawnCount> _cost;
};

struct Evaluation {
    const RobotPosition& position;
    const RobotDraw& draw;
    int robot;
    int player;
    int score = -kNoPath;
    std::optional<RobotChoice> choice;

    void Moves(const StepMap& s, const MoveGraph& graph) {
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

    void Wall(const StepMap& base, const MoveGraph& baseGraph, Vector2Int corner, WallType type) {
        StepMap s = base;
        s.AddWall(type, corner);
        const BoardScores scores(s, baseGraph.WithWall(s, corner), position.goalRows);
        if (!scores.HasWay(robot) || !scores.HasWay(player)) return;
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
    return ForwardScore(s, MoveGraph(s), Rules::ToIndex(cell), goalRow, best);
}

std::optional<RobotChoice> Think(const RobotPosition& position, int botLevel, const RobotDraw& draw) {
    const int robot = position.robotPawn == 0 ? 0 : 1;
    Evaluation e{position, draw, robot, 1 - robot, -kNoPath, std::nullopt};
    const StepMap base = Rules::MakeStepMap(position.walls, position.pawns);
    const MoveGraph graph(base);
    e.Moves(base, graph);

    const int r = draw(0, 100);
    if (r >= botLevel || position.wallCounts[robot] >= Rules::kWallsPerSide) return e.choice;

    const CornerWalls walls(position.walls);
    for (int x = 1; x < kColumns; ++x) {
        for (int y = 1; y < kRows; ++y) {
            const Vector2Int p{x, y};
            if (walls.HasAny(p)) continue;
            if (CheckEmptyRightAndLeft(walls, p)) e.Wall(base, graph, p, WallType::HORIZONTAL);
            if (CheckEmptyUpAndDown(walls, p)) e.Wall(base, graph, p, WallType::VERTICAL);
        }
    }
    return e.choice;
}

}  // namespace RobotBrain
