// One think of the computer opponent, with walls looked at (level 100): the fast evaluation and the
// literal one it is checked against. Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <random>

#include "../tests/robot/LiteralRobot.h"
#include "robot/RobotBrain.h"

namespace {

constexpr WallType H = WallType::HORIZONTAL;
constexpr WallType V = WallType::VERTICAL;
constexpr int kLevel = 100;

struct W {
    WallType t;
    int x, y;
};

// Splits the wall total between the two players: robotWalls go to index 1, the rest to index 0.
// MidGame has 8 walls with robotWalls 4, which gives {4, 4}; Crowded has 16 with 8, which gives
// {8, 8}. Keep robotWalls no larger than the list, or the first count turns negative.
RobotPosition MakePosition(std::initializer_list<W> walls, Vector2Int pawn0, Vector2Int pawn1,
                           int robotWalls) {
    Rules::BoardState b;
    for (const W& w : walls) b.AddWall(Models::Wall{{w.x, w.y}, w.t, "Wall-IDle"});
    RobotPosition p;
    b.SetPawn(0, pawn0);
    b.SetPawn(1, pawn1);
    p.board = b;
    p.wallCounts = {static_cast<int>(walls.size()) - robotWalls, robotWalls};
    return p;
}

RobotPosition Opening() {
    return MakePosition({}, {5, 2}, {5, 8}, 0);
}

RobotPosition MidGame() {
    return MakePosition(
        {{H, 4, 6}, {H, 6, 3}, {V, 3, 4}, {V, 7, 6}, {H, 1, 4}, {H, 8, 5}, {V, 5, 2}, {H, 4, 2}}, {4, 5},
        {6, 5}, 4);
}

// Pawns face to face in a field of walls, so jumps and side-steps enter the path scores.
RobotPosition Crowded() {
    return MakePosition({{H, 1, 1},
                         {H, 3, 1},
                         {H, 6, 2},
                         {V, 8, 1},
                         {H, 2, 3},
                         {V, 4, 3},
                         {H, 6, 4},
                         {V, 2, 5},
                         {H, 4, 5},
                         {V, 6, 6},
                         {H, 7, 6},
                         {H, 1, 7},
                         {V, 3, 7},
                         {H, 5, 7},
                         {V, 8, 8},
                         {H, 3, 8}},
                        {5, 5}, {5, 6}, 8);
}

// The range is half-open: draw(0, 3) gives 0, 1 or 2, and hi must be above lo. The lambda holds a
// reference to engine, so the engine must outlive it, and reseeding the engine also restarts the
// draws.
RobotDraw SeededDraw(std::mt19937_64& engine) {
    return [&engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
}

void Fast(benchmark::State& state, const RobotPosition& position) {
    std::mt19937_64 engine;
    const RobotDraw draw = SeededDraw(engine);
    for (auto _ : state) {
        // Reseeding inside the loop gives each iteration the same draws; with one running sequence
        // the time would also depend on how the draws happen to fall.
        engine.seed(7);
        auto choice = RobotBrain::Think(position, kLevel, draw);
        benchmark::DoNotOptimize(choice);
    }
}

// The literal robot over the fast path search, or over the literal search as well.
template <class Search>
void LiteralWith(benchmark::State& state, const RobotPosition& position) {
    std::mt19937_64 engine;
    const RobotDraw draw = SeededDraw(engine);
    for (auto _ : state) {
        engine.seed(7);
        // The robot is built anew for each think, so its construction is part of the measured time
        // and nothing held in the object carries over to the next think.
        RobotTest::LiteralRobot<Search> robot(position, kLevel);
        auto choice = robot.ThinkTask(draw);
        benchmark::DoNotOptimize(choice);
    }
}
void Literal(benchmark::State& state, const RobotPosition& position) {
    LiteralWith<RobotTest::CoreSearch>(state, position);
}
void LiteralReferenceSearch(benchmark::State& state, const RobotPosition& position) {
    LiteralWith<RobotTest::ReferenceSearch>(state, position);
}

// The position is built when the benchmark function is called, before its timed loop, and the
// temporary lives until that call returns, so it can be passed by reference.
BENCHMARK_CAPTURE(Fast, Opening, Opening())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fast, MidGame, MidGame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Fast, Crowded, Crowded())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Literal, Opening, Opening())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Literal, MidGame, MidGame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Literal, Crowded, Crowded())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralReferenceSearch, Opening, Opening())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralReferenceSearch, MidGame, MidGame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralReferenceSearch, Crowded, Crowded())->Unit(benchmark::kMillisecond);

}  // namespace
