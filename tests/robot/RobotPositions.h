#pragma once
// Seeded random positions for the robot: legal walls (no overlap, no crossing, a way left for both
// pawns), pawns off their goal rows and often next to each other, so that jumps and side-steps count.
#include <random>
#include <vector>

#include "robot/RobotBrain.h"
#include "rules/BoardState.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"

namespace RobotTest {

inline constexpr WallType H = WallType::HORIZONTAL;
inline constexpr WallType V = WallType::VERTICAL;

// A uniform draw over a seeded engine that also records what was drawn.
class RecordingDraw {
  public:
    explicit RecordingDraw(uint64_t seed) : _engine(seed) {}
    int operator()(int minInclusive, int maxExclusive) {
        const int v = std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_engine);
        draws.push_back(v);
        return v;
    }
    RobotDraw Function() {
        return [this](int a, int b) { return (*this)(a, b); };
    }
    std::vector<int> draws;

  private:
    std::mt19937_64 _engine;
};

// Whether the match would take this wall: no wall at its midpoint, none of its type overlapping it, and
// both pawns keep a way.
inline bool CanPlace(const Rules::BoardState& b, WallType type, Vector2Int m) {
    if (!Rules::IsInnerCorner(m) || b.CheckHasWallInWallPoint(m)) return false;
    const Vector2Int along = type == H ? Vector2Int{1, 0} : Vector2Int{0, 1};
    if (b.CheckHasWallInWallPoint(m + along, type) || b.CheckHasWallInWallPoint(m - along, type))
        return false;
    return Rules::HasWayWithWall(b, type, m);
}

struct RandomCase {
    RobotPosition position;
    int botLevel = 100;
};

inline RandomCase RandomPosition(uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto range = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    Rules::BoardState board;
    const Vector2Int p0{range(1, 9), range(1, 8)};
    Vector2Int p1;
    do {
        if (range(0, 9) < 4) {
            p1 = p0 + Rules::kDirectionDelta[range(0, 3)];
        } else {
            p1 = {range(1, 9), range(2, 9)};
        }
    } while (!Rules::IsOnBoard(p1) || p1.y == 1 || p1 == p0);
    board.SetPawn(0, p0);
    board.SetPawn(1, p1);

    const int wanted = range(0, 20);
    int placed = 0;
    for (int tries = 0; placed < wanted && tries < 400; ++tries) {
        const WallType type = range(0, 1) ? V : H;
        const Vector2Int m{range(1, 8), range(1, 8)};
        if (!CanPlace(board, type, m)) continue;
        board.AddWall(Models::Wall{Rules::ToModelCell(m), type, "Wall-IDle"});
        ++placed;
    }

    RandomCase c;
    c.position.board = board;
    c.position.robotPawn = range(0, 9) == 0 ? 0 : 1;
    const int robotWalls =
        range(0, 3) == 0 ? Rules::kWallsPerSide : range(std::max(0, placed - 10), std::min(10, placed));
    c.position.wallCounts[c.position.robotPawn] = robotWalls;
    c.position.wallCounts[1 - c.position.robotPawn] = std::max(0, placed - robotWalls);
    constexpr int kLevels[] = {45, 50, 100, 100};
    c.botLevel = kLevels[range(0, 3)];
    return c;
}

}  // namespace RobotTest
