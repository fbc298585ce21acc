// Path search on the hot paths of a match: the wall check before sending and on receipt, and the robot's
// path scores. Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include "rules/BoardState.h"
#include "rules/PathSearch.h"

namespace {

using Rules::BoardState;
constexpr WallType H = WallType::HORIZONTAL;
constexpr WallType V = WallType::VERTICAL;

BoardState EmptyBoard() {
    return BoardState();
}

// 18 walls laid as a serpentine: each goal row can be entered only at column 9, and that cell is cut off
// from the rest of its row, so every probe of columns 1 to 8 explores the whole reachable board.
BoardState CrowdedBoard() {
    BoardState b;
    const struct {
        WallType t;
        int x, y;
    } walls[] = {
        {H, 1, 1}, {H, 3, 1}, {H, 5, 1}, {H, 7, 1}, {H, 2, 3}, {H, 4, 3}, {H, 6, 3}, {H, 8, 3}, {H, 1, 5},
        {H, 3, 5}, {H, 5, 5}, {H, 7, 5}, {H, 1, 8}, {H, 3, 8}, {H, 5, 8}, {H, 7, 8}, {V, 8, 1}, {V, 8, 8},
    };
    for (const auto& w : walls) b.AddWall(Models::Wall{{w.x, w.y}, w.t, "Wall-IDle"});
    b.SetPawn(0, {5, 5});
    b.SetPawn(1, {5, 6});
    return b;
}

bool OnlyColumnNineReached(const BoardState& b) {
    for (int pawn = 0; pawn < 2; ++pawn) {
        for (int x = 1; x <= 9; ++x) {
            const auto r = Rules::FindPath(b, b.Pawn(pawn), {x, Rules::kGoalRow[pawn]});
            if ((r == Utils::PathfindingResult::FOUND) != (x == 9)) return false;
        }
    }
    return true;
}

void FindPathBench(benchmark::State& state, const BoardState& b, Vector2Int first, Vector2Int target) {
    Rules::Path path;
    for (auto _ : state) {
        auto r = Rules::FindPath(b, first, target, &path);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(path.length);
    }
}

void BM_FindPath_Empty(benchmark::State& state) {
    FindPathBench(state, EmptyBoard(), {5, 1}, {1, 9});
}
void BM_FindPath_Crowded(benchmark::State& state) {
    FindPathBench(state, CrowdedBoard(), {5, 5}, {9, 9});
}
// A target the search cannot reach closes every reachable cell first.
void BM_FindPath_CrowdedUnreachable(benchmark::State& state) {
    FindPathBench(state, CrowdedBoard(), {5, 5}, {1, 9});
}

void HasWayBench(benchmark::State& state, const BoardState& b) {
    if (!Rules::HasWay(b)) state.SkipWithError("position has no way");
    for (auto _ : state) {
        bool way = Rules::HasWay(b);
        benchmark::DoNotOptimize(way);
    }
}

void BM_HasWay_Empty(benchmark::State& state) {
    HasWayBench(state, EmptyBoard());
}
void BM_HasWay_Crowded(benchmark::State& state) {
    const BoardState b = CrowdedBoard();
    if (!OnlyColumnNineReached(b)) state.SkipWithError("crowded board does not force all nine probes");
    HasWayBench(state, b);
}

// The same question answered by nine A* probes per pawn, left to right, stopping at the first column
// reached: what a search-per-column check costs on this board.
void BM_GoalRowProbes_Crowded(benchmark::State& state) {
    const BoardState b = CrowdedBoard();
    for (auto _ : state) {
        bool all = true;
        for (int pawn = 0; pawn < 2 && all; ++pawn) {
            bool found = false;
            for (int x = 1; x <= 9 && !found; ++x) {
                found = Rules::FindPath(b, b.Pawn(pawn), {x, Rules::kGoalRow[pawn]}) ==
                        Utils::PathfindingResult::FOUND;
            }
            all = found;
        }
        benchmark::DoNotOptimize(all);
    }
}

// A trial wall judged on a copy of the step map, as the robot and the online sender do.
void BM_HasWayWithWall_Crowded(benchmark::State& state) {
    const BoardState b = CrowdedBoard();
    for (auto _ : state) {
        bool way = Rules::HasWayWithWall(b, V, {4, 6});
        benchmark::DoNotOptimize(way);
    }
}

}  // namespace

BENCHMARK(BM_FindPath_Empty);
BENCHMARK(BM_FindPath_Crowded);
BENCHMARK(BM_FindPath_CrowdedUnreachable);
BENCHMARK(BM_HasWay_Empty);
BENCHMARK(BM_HasWay_Crowded);
BENCHMARK(BM_GoalRowProbes_Crowded);
BENCHMARK(BM_HasWayWithWall_Crowded);
