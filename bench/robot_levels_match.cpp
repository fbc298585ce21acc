// Plays the computer opponent's levels against each other from the start position and reports how often
// each wins, with 95 % Wilson intervals, and how long each takes to choose an action.
//
//   robot_levels_match --a hard --b easy --games 400 --jobs 4 [--bot-level 100] [--seed 1]
//                      [--max-plies 400]
//
// Game g gives level A pawn 1 when g is even and pawn 0 when it is odd; pawn 1 opens, as in an offline
// match, so the two levels take turns at opening. Every action is refereed with the rules core: an action
// the match would refuse ends the game as a loss of the side that chose it and is reported. A game that
// reaches the ply limit is a draw. --bot-level is the easy robot's chance in percent of looking at walls.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "robot/RobotLevel.h"
#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace {

struct Options {
    RobotLevel a = RobotLevel::HARD;
    RobotLevel b = RobotLevel::EASY;
    int games = 400;
    int jobs = 4;
    int botLevel = 100;
    uint64_t seed = 1;
    int maxPlies = 400;
};

enum class Outcome { A_WINS, B_WINS, DRAW };

struct GameRecord {
    Outcome outcome = Outcome::DRAW;
    int plies = 0;
    // A refused action, by the level that chose it.
    bool illegal = false;
    // Per action: the time it took, and the processor time of the thread that chose it (the two differ
    // when the machine is busy and the thread waits for a core).
    std::vector<double> secondsA, secondsB, cpuA, cpuB;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Whether the match takes the action, and if so applies it.
bool Referee(Rules::BoardState& board, std::array<int, 2>& wallCounts, int side, const RobotChoice& c) {
    if (c.tickType == TickType::MOVE) {
        if (!Rules::IsStepOffered(board, board.Pawn(side), c.target)) return false;
        board.SetPawn(side, c.target);
        return true;
    }
    if (wallCounts[side] >= Rules::kWallsPerSide || !Rules::IsWallPlaceable(board, c.wallType, c.target) ||
        !Rules::HasWayWithWall(board, c.wallType, c.target))
        return false;
    board.AddWall(Models::Wall{Rules::ToModelCell(c.target), c.wallType, {}});
    ++wallCounts[side];
    return true;
}

GameRecord Play(const Options& o, int game) {
    GameRecord record;
    std::mt19937_64 engine(o.seed * 1000003u + static_cast<uint64_t>(game));
    const RobotDraw draw = [&engine](int lo, int hi) {
        return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(engine);
    };
    const int pawnOfA = game % 2 == 0 ? 1 : 0;
    Rules::BoardState board;
    std::array<int, 2> wallCounts{};
    int side = 1;
    for (record.plies = 0; record.plies < o.maxPlies; ++record.plies, side = 1 - side) {
        const bool isA = side == pawnOfA;
        RobotPosition position;
        position.board = board;
        position.robotPawn = side;
        position.wallCounts = wallCounts;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const auto choice = RobotLevels::Think(isA ? o.a : o.b, position, o.botLevel, draw);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        (isA ? record.secondsA : record.secondsB).push_back(seconds);
        (isA ? record.cpuA : record.cpuB).push_back(ThreadCpuSeconds() - cpuStart);
        // A side that can do nothing lets its turn go, as its clock would online.
        if (!choice) continue;
        if (!Referee(board, wallCounts, side, *choice)) {
            record.illegal = true;
            record.outcome = isA ? Outcome::B_WINS : Outcome::A_WINS;
            return record;
        }
        if (Rules::RowOf(Rules::ToIndex(board.Pawn(side))) == Rules::kGoalRow[side]) {
            record.outcome = isA ? Outcome::A_WINS : Outcome::B_WINS;
            ++record.plies;
            return record;
        }
    }
    return record;
}

// Wilson score interval for k successes in n trials at 95 %.
std::pair<double, double> Wilson(int k, int n) {
    if (n == 0) return {0, 0};
    constexpr double z = 1.959963984540054;
    const double p = static_cast<double>(k) / n;
    const double d = 1 + z * z / n;
    const double centre = (p + z * z / (2.0 * n)) / d;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
    return {centre - half, centre + half};
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void PrintTimes(const char* what, RobotLevel level, const std::vector<double>& s) {
    std::printf("  %-6s %-8s actions %6zu   median %7.1f ms   p95 %7.1f ms   max %7.1f ms\n",
                std::string(RobotLevels::Name(level)).c_str(), what, s.size(), 1000 * Quantile(s, 0.5),
                1000 * Quantile(s, 0.95), s.empty() ? 0.0 : 1000 * *std::max_element(s.begin(), s.end()));
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--a" || key == "--b") {
            const auto level = RobotLevels::FromName(value);
            if (!level) return false;
            (key == "--a" ? o.a : o.b) = *level;
        } else if (key == "--games") {
            o.games = std::atoi(value);
        } else if (key == "--jobs") {
            o.jobs = std::max(1, std::atoi(value));
        } else if (key == "--bot-level") {
            o.botLevel = std::atoi(value);
        } else if (key == "--seed") {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (key == "--max-plies") {
            o.maxPlies = std::atoi(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && o.games > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --a LEVEL --b LEVEL [--games N] [--jobs N] [--bot-level P] [--seed S] "
                     "[--max-plies N]\n  levels: easy, medium, hard\n",
                     argv[0]);
        return 2;
    }
    std::vector<GameRecord> records(static_cast<std::size_t>(o.games));
    std::atomic<int> next{0};
    std::mutex progress;
    int done = 0;
    std::vector<std::thread> workers;
    for (int j = 0; j < o.jobs; ++j) {
        workers.emplace_back([&] {
            for (int g; (g = next++) < o.games;) {
                records[static_cast<std::size_t>(g)] = Play(o, g);
                std::lock_guard<std::mutex> lock(progress);
                if (++done % 20 == 0) std::fprintf(stderr, "%d/%d games\n", done, o.games);
            }
        });
    }
    for (std::thread& t : workers) t.join();

    int winsA = 0, winsB = 0, draws = 0, illegal = 0, opened = 0, openedWins = 0;
    std::vector<double> secondsA, secondsB, cpuA, cpuB, plies;
    for (std::size_t g = 0; g < records.size(); ++g) {
        const GameRecord& r = records[g];
        winsA += r.outcome == Outcome::A_WINS;
        winsB += r.outcome == Outcome::B_WINS;
        draws += r.outcome == Outcome::DRAW;
        illegal += r.illegal;
        const bool aOpened = g % 2 == 0;
        opened += aOpened;
        openedWins += aOpened && r.outcome == Outcome::A_WINS;
        secondsA.insert(secondsA.end(), r.secondsA.begin(), r.secondsA.end());
        secondsB.insert(secondsB.end(), r.secondsB.begin(), r.secondsB.end());
        cpuA.insert(cpuA.end(), r.cpuA.begin(), r.cpuA.end());
        cpuB.insert(cpuB.end(), r.cpuB.begin(), r.cpuB.end());
        plies.push_back(r.plies);
    }
    const auto [lo, hi] = Wilson(winsA, o.games);
    std::printf("%s vs %s: %d games (easy looks at walls %d %% of turns), %d jobs, seed %llu\n",
                std::string(RobotLevels::Name(o.a)).c_str(), std::string(RobotLevels::Name(o.b)).c_str(),
                o.games, o.botLevel, o.jobs, static_cast<unsigned long long>(o.seed));
    std::printf("  %s wins %d, %s wins %d, draws %d, refused actions %d\n",
                std::string(RobotLevels::Name(o.a)).c_str(), winsA,
                std::string(RobotLevels::Name(o.b)).c_str(), winsB, draws, illegal);
    std::printf("  %s win rate %.1f %%  (95 %% interval %.1f - %.1f %%)\n",
                std::string(RobotLevels::Name(o.a)).c_str(), 100.0 * winsA / o.games, 100 * lo, 100 * hi);
    std::printf("  %s opening: %d of %d won; plies per game median %.0f, max %.0f\n",
                std::string(RobotLevels::Name(o.a)).c_str(), openedWins, opened, Quantile(plies, 0.5),
                Quantile(plies, 1.0));
    PrintTimes("time", o.a, secondsA);
    PrintTimes("cpu time", o.a, cpuA);
    PrintTimes("time", o.b, secondsB);
    PrintTimes("cpu time", o.b, cpuB);
    return illegal == 0 ? 0 : 1;
}
