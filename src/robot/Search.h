#pragma once
#include <cstdint>
#include <functional>

#include "robot/SearchBoard.h"

// Alpha-beta search over the rules core for the medium and hard levels: iterative deepening, children
// ordered by the evaluation of the position they lead to, walls limited to those that touch the other
// pawn's shortest ways. Everything lives on the stack: no allocation while it searches.
namespace RobotSearch {

// Seconds on a steady clock. The search reads it once when it starts and every kClockInterval nodes.
using Clock = std::function<double()>;
double SteadySeconds();
inline constexpr uint64_t kClockInterval = 32;

struct Limits {
    // Plies of the deepest iteration.
    int maxDepth = 1;
    // Thinking time; 0 for none. The search stops within kClockInterval nodes of it, and starts no
    // deeper iteration once a third of it has gone, since the next one would most likely not finish.
    double seconds = 0;
    // Nodes; 0 for no limit.
    uint64_t maxNodes = 0;
};

struct Result {
    // False when the side to move has no action at all (its pawn shut in, and no wall it may place).
    bool found = false;
    Action action;
    int score = 0;
    // The deepest iteration that finished (0 when none did: then the action is the best by evaluation
    // alone).
    int depth = 0;
    uint64_t nodes = 0;
};

Result Search(const SearchBoard& root, const Limits& limits, const Clock& clock = SteadySeconds);

}  // namespace RobotSearch
