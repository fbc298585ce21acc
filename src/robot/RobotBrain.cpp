#include "robot/RobotBrain.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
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

// A move that costs 2 (a jump or a side-step) goes between two neighbour cells of a pawn, and a path,
// which never visits a cell twice, holds at most 3 moves among the 4 neighbours of one pawn.
constexpr int kMaxLongMoves = 3 * Rules::kPawnCount;

// The fewest cells a path of this cost can have.
constexpr int MinCells(int cost) {
    return std::max((cost + 1) / 2, cost - kMaxLongMoves) + 1;
}

constexpr int StepCost(CellIndex from, CellIndex to) {
    const int delta = std::abs(to - from);
    return delta == 1 || delta == kColumns ? 1 : 2;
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

// The smallest path score over the pawn's next cells.
int PlayerMoveScore(const StepMap& s, int pawn, int goalRow) {
    CellIndex next[Rules::kMaxNeighbours];
    const int count = Rules::GetNeighbours(s, s.pawn[pawn], next);
    int best = kNoPath;
    for (int i = 0; i < count; ++i)
        best = std::min(best, BestMoveScore(s, Rules::ToCell(next[i]), goalRow, best));
    return best;
}

struct Evaluation {
    const RobotPosition& position;
    const RobotDraw& draw;
    int robot;
    int player;
    int score = -kNoPath;
    std::optional<RobotChoice> choice;

    void Moves(const StepMap& s) {
        const int playerMoveScore = PlayerMoveScore(s, player, position.goalRows[player]);
        CellIndex next[Rules::kMaxNeighbours];
        const int count = Rules::GetNeighbours(s, s.pawn[robot], next);
        int robotScore = kNoPath;
        for (int i = 0; i < count; ++i) {
            const Vector2Int cell = Rules::ToCell(next[i]);
            const int b = BestMoveScore(s, cell, position.goalRows[robot], robotScore);
            if (b >= robotScore) continue;
            robotScore = b;
            if (playerMoveScore - b >= score) {
                score = playerMoveScore - robotScore;
                choice = RobotChoice{TickType::MOVE, cell, WallType::HORIZONTAL, score};
            }
        }
    }

    void Wall(const StepMap& base, Vector2Int corner, WallType type) {
        StepMap s = base;
        s.AddWall(type, corner);
        if (!Rules::IsWayToReachTheGoal(s, robot, position.goalRows[robot]) ||
            !Rules::IsWayToReachTheGoal(s, player, position.goalRows[player]))
            return;
        const int playerMoveScore = PlayerMoveScore(s, player, position.goalRows[player]);
        CellIndex next[Rules::kMaxNeighbours];
        const int count = Rules::GetNeighbours(s, s.pawn[robot], next);
        int robotScore = kNoPath;
        for (int i = 0; i < count; ++i) {
            const int g = BestMoveScore(s, Rules::ToCell(next[i]), position.goalRows[robot], robotScore);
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
    int best = std::min(cap, kNoPath);
    if (goalRow < 1 || goalRow > kRows || !Rules::IsOnBoard(cell)) return best;

    // One search by path cost from the cell (costs 1 and 2, so three rotating buckets) gives every goal
    // cell its A* cost and the fewest and most cells among the paths of that cost. A* returns one of
    // those paths, so where the two counts agree they are its length; only the goal cells where they
    // differ, and that could still beat the best, are searched with A* itself.
    std::array<uint8_t, kCellCount> cost;
    std::array<uint8_t, kCellCount> fewest;
    std::array<uint8_t, kCellCount> most;
    std::memset(cost.data(), kUnseen, cost.size());
    std::array<std::array<CellIndex, kCellCount>, 3> bucket;
    std::array<int, 3> bucketSize{};
    std::array<CellIndex, kColumns> unsure;
    int unsureCount = 0;

    const CellIndex start = Rules::ToIndex(cell);
    cost[start] = 0;
    fewest[start] = most[start] = 0;
    bucket[0][bucketSize[0]++] = start;
    int queued = 1;
    for (int d = 0; queued > 0 && MinCells(d) < best; ++d) {
        auto& cells = bucket[d % 3];
        int& size = bucketSize[d % 3];
        for (int i = 0; i < size; ++i) {
            const CellIndex c = cells[i];
            if (cost[c] != d) continue;  // reached more cheaply since it was queued here
            if (Rules::RowOf(c) == goalRow) {
                if (fewest[c] == most[c]) {
                    best = std::min(best, fewest[c] + 1);
                } else if (fewest[c] + 1 < best) {
                    unsure[unsureCount++] = c;
                }
            }
            CellIndex next[Rules::kMaxNeighbours];
            const int count = Rules::GetNeighbours(s, c, next);
            for (int k = 0; k < count; ++k) {
                const CellIndex n = next[k];
                const int nd = d + StepCost(c, n);
                if (nd < cost[n]) {
                    cost[n] = static_cast<uint8_t>(nd);
                    fewest[n] = static_cast<uint8_t>(fewest[c] + 1);
                    most[n] = static_cast<uint8_t>(most[c] + 1);
                    bucket[nd % 3][bucketSize[nd % 3]++] = n;
                    ++queued;
                } else if (nd == cost[n]) {
                    fewest[n] = std::min<uint8_t>(fewest[n], static_cast<uint8_t>(fewest[c] + 1));
                    most[n] = std::max<uint8_t>(most[n], static_cast<uint8_t>(most[c] + 1));
                }
            }
        }
        queued -= size;
        size = 0;
    }
    for (int i = 0; i < unsureCount; ++i) {
        const CellIndex c = unsure[i];
        if (fewest[c] + 1 >= best) continue;
        best = std::min(best, Rules::PathLength(s, cell, Rules::ToCell(c)));
    }
    return best;
}

std::optional<RobotChoice> Think(const RobotPosition& position, int botLevel, const RobotDraw& draw) {
    const int robot = position.robotPawn == 0 ? 0 : 1;
    Evaluation e{position, draw, robot, 1 - robot, -kNoPath, std::nullopt};
    const StepMap base = Rules::MakeStepMap(position.walls, position.pawns);
    e.Moves(base);

    const int r = draw(0, 100);
    if (r >= botLevel || position.wallCounts[robot] >= Rules::kWallsPerSide) return e.choice;

    const CornerWalls walls(position.walls);
    for (int x = 1; x < kColumns; ++x) {
        for (int y = 1; y < kRows; ++y) {
            const Vector2Int p{x, y};
            if (walls.HasAny(p)) continue;
            if (CheckEmptyRightAndLeft(walls, p)) e.Wall(base, p, WallType::HORIZONTAL);
            if (CheckEmptyUpAndDown(walls, p)) e.Wall(base, p, WallType::VERTICAL);
        }
    }
    return e.choice;
}

}  // namespace RobotBrain
