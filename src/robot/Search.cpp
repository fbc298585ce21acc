#include "robot/Search.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "robot/Evaluation.h"
#include "rules/StepRule.h"

namespace RobotSearch {
namespace {

using Rules::MoveSets;

constexpr int kInfinity = kWin + 1;

using Distances = std::array<int, Rules::kPawnCount>;

// A child of a node: the action, the two pawns' distances after it, and its worth to the side that
// takes it by evaluation alone (the order in which children are searched).
struct Child {
    Action action;
    std::array<uint8_t, Rules::kPawnCount> distance;
    int order;
};

class Searcher {
  public:
    Searcher(const Limits& limits, const Clock& clock) : _limits(limits), _clock(clock) {
        if (_limits.seconds > 0) {
            _start = _clock();
            _deadline = _start + _limits.seconds;
        }
    }

    bool Aborted() const { return _aborted; }
    uint64_t Nodes() const { return _nodes; }
    bool WorthAnotherIteration() {
        return !_aborted && (_limits.seconds <= 0 || _clock() - _start < _limits.seconds / 3);
    }

    // The children of `b`, best first by evaluation. Walls go only where they touch a shortest way of
    // the other pawn: elsewhere a wall changes no distance now. A winning move comes back alone.
    int Children(const SearchBoard& b, Child* out) const {
        const MoveSets graph(b.steps);
        const int me = b.toMove;
        int n = 0;
        Rules::CellIndex next[Rules::kMaxNeighbours];
        const int moves = Rules::GetNeighbours(b.steps, b.Pawn(me), next);
        for (int i = 0; i < moves; ++i) {
            const Action a{Action::MOVE, next[i], WallType::HORIZONTAL};
            if (Rules::RowOf(next[i]) == b.goalRow[me]) {
                out[0] = {a, {0, 0}, kWin};
                return 1;
            }
            SearchBoard child = b;
            child.Apply(a);
            Add(child, MoveSets(child.steps), a, out, n);
        }
        if (b.wallsLeft[me] > 0) {
            const CornerMask near = CornersTouching(ShortestWayCells(b, graph, b.Other()));
            for (WallType type : {WallType::HORIZONTAL, WallType::VERTICAL}) {
                CornerMask candidates = b.free[static_cast<int>(type)] & near;
                while (candidates) {
                    const int k = __builtin_ctzll(candidates);
                    candidates &= candidates - 1;
                    const Action a{Action::WALL, static_cast<uint8_t>(k), type};
                    SearchBoard child = b;
                    child.Apply(a);
                    Add(child, MoveSets(graph, child.steps, CornerOf(k)), a, out, n);
                }
            }
        }
        // Insertion sort: stable, so equal children keep the order of the rules.
        for (int i = 1; i < n; ++i) {
            const Child c = out[i];
            int j = i;
            for (; j > 0 && out[j - 1].order < c.order; --j) out[j] = out[j - 1];
            out[j] = c;
        }
        return n;
    }

    int Negamax(const SearchBoard& b, const Distances& d, int depth, int alpha, int beta, int ply) {
        if (Tick()) return 0;
        if (depth <= 0) return Evaluate(b, d[b.toMove], d[b.Other()]);
        std::array<Child, kMaxActions> children;
        const int count = Children(b, children.data());
        if (count == 0) {
            SearchBoard pass = b;
            pass.Apply({});
            return -Negamax(pass, d, depth - 1, -beta, -alpha, ply + 1);
        }
        if (children[0].order == kWin) return kWin - ply;
        // The children's order already is their worth one ply down.
        if (depth == 1) return children[0].order;
        int best = -kInfinity;
        for (int i = 0; i < count; ++i) {
            SearchBoard child = b;
            child.Apply(children[i].action);
            const Distances cd = {children[i].distance[0], children[i].distance[1]};
            const int score = -Negamax(child, cd, depth - 1, -beta, -alpha, ply + 1);
            if (_aborted) return 0;
            if (score > best) best = score;
            if (score > alpha) alpha = score;
            if (alpha >= beta) break;
        }
        return best;
    }

  private:
    static void Add(const SearchBoard& child, const MoveSets& graph, Action a, Child* out, int& n) {
        const int d0 = GoalDistance(child, graph, 0);
        const int d1 = GoalDistance(child, graph, 1);
        // A wall that leaves a pawn without a way is not an action.
        if (d0 == kNoWay || d1 == kNoWay) return;
        const Distances d = {d0, d1};
        out[n++] = {a,
                    {static_cast<uint8_t>(d0), static_cast<uint8_t>(d1)},
                    -Evaluate(child, d[child.toMove], d[child.Other()])};
    }

    // Counts a node; true once the search must stop.
    bool Tick() {
        if (_aborted) return true;
        ++_nodes;
        if (_limits.maxNodes && _nodes >= _limits.maxNodes) _aborted = true;
        if (_limits.seconds > 0 && _nodes % kClockInterval == 0 && _clock() >= _deadline) _aborted = true;
        return _aborted;
    }

    const Limits& _limits;
    const Clock& _clock;
    double _start = 0;
    double _deadline = 0;
    uint64_t _nodes = 0;
    bool _aborted = false;
};

}  // namespace

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Result Search(const SearchBoard& root, const Limits& limits, const Clock& clock) {
    Searcher searcher(limits, clock);
    std::array<Child, kMaxActions> children;
    const int count = searcher.Children(root, children.data());
    Result result;
    result.found = count > 0;
    if (!result.found) return result;
    result.action = children[0].action;
    result.score = children[0].order;
    if (count == 1) return result;

    std::array<int, kMaxActions> scores{};
    for (int depth = 1; depth <= limits.maxDepth; ++depth) {
        int alpha = -kInfinity;
        int best = -1;
        for (int i = 0; i < count; ++i) {
            SearchBoard child = root;
            child.Apply(children[i].action);
            const Distances cd = {children[i].distance[0], children[i].distance[1]};
            const int score = -searcher.Negamax(child, cd, depth - 1, -kInfinity, -alpha, 1);
            if (searcher.Aborted()) break;
            scores[i] = score;
            if (score > alpha) {
                alpha = score;
                best = i;
            }
        }
        // An iteration cut short still counts once the previous best has been searched to the new depth:
        // whatever it has found is proven at least as good.
        if (best >= 0) {
            result.action = children[best].action;
            result.score = alpha;
        }
        if (searcher.Aborted()) break;
        result.depth = depth;
        if (alpha >= kWinBound || alpha <= -kWinBound) break;
        // The next iteration searches the best child first, then the others by the scores just found
        // (the bounds of the ones that failed low).
        std::array<int, kMaxActions> order;
        for (int i = 0; i < count; ++i) order[i] = i == best ? kInfinity : scores[i];
        for (int i = 1; i < count; ++i) {
            const Child c = children[i];
            const int o = order[i];
            int j = i;
            for (; j > 0 && order[j - 1] < o; --j) {
                children[j] = children[j - 1];
                order[j] = order[j - 1];
            }
            children[j] = c;
            order[j] = o;
        }
        if (!searcher.WorthAnotherIteration()) break;
    }
    result.nodes = searcher.Nodes();
    return result;
}

}  // namespace RobotSearch
