/*
 * Builds the compact search board from the match's position and answers what a search asks of it:
 * how far a pawn is from its row, where its shortest ways run, which walls touch them and which
 * actions are legal. Distances come from a layer walk that starts at the goal row and works back
 * to the pawn; the shortest ways add a forward walk and keep the cells where both agree. Wall
 * places are tested against the wall rules once, when the board is made, and from then on each
 * applied wall only clears bits.
 */
#include "robot/SearchBoard.h"

#include <algorithm>

#include "rules/PathSearch.h"
#include "rules/Placement.h"
#include "rules/StepRule.h"

namespace RobotSearch {
namespace {

using Rules::CellSet;
using Rules::MoveSets;

constexpr CornerMask Bit64(int bit) {
    return CornerMask{1} << bit;
}

// The places a wall at corner bit `k` takes from each type: its own corner from both, and from its own
// type the corners one step along it, where a wall would overlap one of its halves.
void Narrow(std::array<CornerMask, Rules::kWallTypeCount>& free, WallType type, int k) {
    // A horizontal wall at (3, 2) has k = 10: it clears bits 9, 10 and 11 of the horizontal mask
    // and bit 10 of the vertical one.
    const Vector2Int c = CornerOf(k);
    CornerMask along = Bit64(k);
    if (type == WallType::HORIZONTAL) {
        // Without the edge tests a neighbour bit would wrap: from (1, 2), k - 1 is corner (8, 1),
        // which this wall does not touch.
        if (c.x > 1) along |= Bit64(k - 1);
        if (c.x < kInnerSide) along |= Bit64(k + 1);
    } else {
        if (c.y > 1) along |= Bit64(k - kInnerSide);
        if (c.y < kInnerSide) along |= Bit64(k + kInnerSide);
    }
    free[static_cast<int>(type)] &= ~along;
    free[static_cast<int>(Rules::Other(type))] &= ~Bit64(k);
}

// Cell (x, y) touches the corners from (x - 1, y - 1) to (x, y), less those that are not inner:
// cell (5, 5) has four, cell (1, 1) only corner (1, 1).
constexpr std::array<CornerMask, Rules::kCellCount> CellCorners() {
    std::array<CornerMask, Rules::kCellCount> out{};
    for (int i = 0; i < Rules::kCellCount; ++i) {
        const Vector2Int cell = Rules::ToCell(static_cast<Rules::CellIndex>(i));
        for (int dx = -1; dx <= 0; ++dx) {
            for (int dy = -1; dy <= 0; ++dy) {
                const Vector2Int corner{cell.x + dx, cell.y + dy};
                if (Rules::IsInnerCorner(corner)) out[i] |= Bit64(CornerBit(corner));
            }
        }
    }
    return out;
}
constexpr std::array<CornerMask, Rules::kCellCount> kCellCorners = CellCorners();

// Breadth-first layers toward the pawn's goal row: layer n holds the cells whose fewest moves to the
// row are n. Stops at the pawn's cell; returns its layer, or kNoWay.
int BackwardLayers(const SearchBoard& b, const MoveSets& g, int pawn, CellSet* layers) {
    const Rules::CellIndex from = b.Pawn(pawn);
    if (from == Rules::kNoCell || b.goalRow[pawn] < 1 || b.goalRow[pawn] > Rules::kRows) return kNoWay;
    const CellSet target = Rules::Bit(from);
    CellSet layer = Rules::RowCells(b.goalRow[pawn]);
    CellSet seen = layer;
    // Layers never share a cell, so the walk ends by itself when the row cannot be reached, and
    // kCellCount entries are enough for `layers`.
    for (int n = 0; layer; ++n) {
        if (layers) layers[n] = layer;
        if (layer & target) return n;
        // Dropping the cells already seen leaves each cell in the first layer that reaches it,
        // which is its fewest moves.
        layer = (g.Plain<false>(layer) | g.Long<false>(layer)) & ~seen;
        seen |= layer;
    }
    return kNoWay;
}

}  // namespace

// Checks nothing, so the action must already be legal. The pawn and the wall count belong to the
// side to move and are changed before the turn flips; a PASS changes only the turn.
void SearchBoard::Apply(Action a) {
    if (a.kind == Action::MOVE) {
        steps.pawn[toMove] = a.at;
    } else if (a.kind == Action::WALL) {
        steps.AddWall(a.type, CornerOf(a.at));
        Narrow(free, a.type, a.at);
        --wallsLeft[toMove];
    }
    toMove = static_cast<int8_t>(Other());
}

SearchBoard MakeSearchBoard(const RobotPosition& position) {
    SearchBoard b;
    b.steps = position.board.Steps();
    for (int k = 0; k < kCornerCount; ++k) {
        for (WallType type : {WallType::HORIZONTAL, WallType::VERTICAL}) {
            if (Rules::IsWallFree(position.board, type, CornerOf(k)))
                b.free[static_cast<int>(type)] |= Bit64(k);
        }
    }
    for (int p = 0; p < Rules::kPawnCount; ++p) {
        b.wallsLeft[p] = static_cast<int8_t>(std::max(0, Rules::kWallsPerSide - position.wallCounts[p]));
        b.goalRow[p] = static_cast<int8_t>(position.goalRows[p]);
    }
    // Other() computes 1 - toMove, so the side must be 0 or 1.
    b.toMove = static_cast<int8_t>(position.robotPawn == 0 ? 0 : 1);
    return b;
}

int GoalDistance(const SearchBoard& board, const MoveSets& graph, int pawn) {
    return BackwardLayers(board, graph, pawn, nullptr);
}

CellSet ShortestWayCells(const SearchBoard& board, const MoveSets& graph, int pawn) {
    std::array<CellSet, Rules::kCellCount> back;
    const int d = BackwardLayers(board, graph, pawn, back.data());
    if (d == kNoWay) return 0;
    // A cell n moves out from the pawn lies on a shortest way when it is d - n moves from the row.
    CellSet layer = Rules::Bit(board.Pawn(pawn));
    CellSet seen = layer;
    CellSet way = layer;
    // With d = 3, cells one move out must lie in back[2], two out in back[1] and three out in
    // back[0], the goal row. Cutting each layer down before the next step extends only shortest
    // ways. With d = 0 the pawn's own cell is the whole answer.
    for (int n = 1; n <= d; ++n) {
        layer = (graph.Plain<true>(layer) | graph.Long<true>(layer)) & ~seen;
        seen |= layer;
        layer &= back[d - n];
        way |= layer;
    }
    return way;
}

// `out` needs room for kMaxActions entries, since nothing here checks its size.
int LegalActions(const SearchBoard& board, Action* out) {
    Rules::CellIndex next[Rules::kMaxNeighbours];
    const int moves = Rules::GetNeighbours(board.steps, board.Pawn(board.toMove), next);
    int n = 0;
    for (int i = 0; i < moves; ++i) out[n++] = {Action::MOVE, next[i], WallType::HORIZONTAL};
    if (board.wallsLeft[board.toMove] <= 0) return n;
    const std::array<int, Rules::kPawnCount> goals = {board.goalRow[0], board.goalRow[1]};
    for (int x = 1; x <= kInnerSide; ++x) {
        for (int y = 1; y <= kInnerSide; ++y) {
            const int k = CornerBit({x, y});
            for (WallType type : {WallType::HORIZONTAL, WallType::VERTICAL}) {
                // The bit test comes first, so the costlier way check runs only for free corners.
                if (board.IsFree(type, k) && Rules::HasWayWithWall(board.steps, type, CornerOf(k), goals))
                    out[n++] = {Action::WALL, static_cast<uint8_t>(k), type};
            }
        }
    }
    return n;
}

CornerMask CornersTouching(CellSet cells) {
    CornerMask out = 0;
    while (cells) out |= kCellCorners[Rules::PopLowest(cells)];
    return out;
}

// `a` must be a move or a wall, as a PASS has no matching choice. `at` is read as a corner bit for
// a wall and as a cell index for a move.
RobotChoice ToChoice(Action a, int score) {
    if (a.kind == Action::WALL) return {TickType::ADD_WALL, CornerOf(a.at), a.type, score};
    return {TickType::MOVE, Rules::ToCell(a.at), WallType::HORIZONTAL, score};
}

}  // namespace RobotSearch
