/*
 * Works out the steps open from a cell and the path between two cells. Board answers wall and pawn
 * questions for single cells and joins them into a list of neighbours; Search spreads from a start
 * over those lists until it takes the target from its open list. A Board holds one position, while
 * a Search holds only nodes and can serve one Board after another. Cells run from 1 to 9, and
 * steps are not checked against that range, so the wall list has to contain the border.
 */
#pragma once
// A plain transcription of the board rules over the wall list, written for clarity rather than speed:
// wall tests scan the list, the search uses lists and a shared node grid whose costs are never cleared.
// The fast core is checked against it position by position.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "net/models/Board.h"

namespace Reference {

struct Board {
    std::vector<Models::Wall> walls;
    std::array<Vector2Int, 2> pawns{};

    bool HasWallAt(int x, int y, WallType t) const {
        return std::any_of(walls.begin(), walls.end(), [&](const Models::Wall& w) {
            return w.WallType == t && w.Cell.x == x && w.Cell.y == y;
        });
    }
    // A horizontal wall at (x, y) lies on top of cells (x, y) and (x + 1, y), so a cell looks in
    // its own column and one to the left: the wall at (5,1) blocks both (5,1) and (6,1).
    bool HasUpWall(Vector2Int c) const {
        return HasWallAt(c.x, c.y, WallType::HORIZONTAL) || HasWallAt(c.x - 1, c.y, WallType::HORIZONTAL);
    }
    bool HasDownWall(Vector2Int c) const {
        return HasWallAt(c.x, c.y - 1, WallType::HORIZONTAL) ||
               HasWallAt(c.x - 1, c.y - 1, WallType::HORIZONTAL);
    }
    // A vertical wall at (x, y) stands to the right of cells (x, y) and (x, y + 1), so the second
    // lookup is one row down.
    bool HasRightWall(Vector2Int c) const {
        return HasWallAt(c.x, c.y, WallType::VERTICAL) || HasWallAt(c.x, c.y - 1, WallType::VERTICAL);
    }
    bool HasLeftWall(Vector2Int c) const {
        return HasWallAt(c.x - 1, c.y, WallType::VERTICAL) || HasWallAt(c.x - 1, c.y - 1, WallType::VERTICAL);
    }
    bool HasPiece(Vector2Int c) const { return c == pawns[0] || c == pawns[1]; }

    // Goes through up, down, right and left; this order decides ties in the search. A pawn next to
    // c is jumped straight over when no wall stands behind it, and otherwise passed on its open
    // sides. With c = (5,1) and a pawn on (5,2) the upward result is (5,3), or (6,2) and (4,2) if
    // a wall lies on top of (5,2).
    std::vector<Vector2Int> GetNeighbours(Vector2Int c) const {
        std::vector<Vector2Int> out;
        const int x = c.x, y = c.y;
        // The landing cell needs its own test because c may be any cell met in a search, with both
        // pawns in line ahead of it.
        auto addIfFree = [&](Vector2Int t) {
            if (!HasPiece(t)) out.push_back(t);
        };
        // up
        {
            const Vector2Int n{x, y + 1};
            if (!HasPiece(n)) {
                if (!HasUpWall(c)) out.push_back(n);
            } else if (!HasUpWall(c)) {
                if (!HasUpWall(n)) {
                    addIfFree({x, y + 2});
                } else {
                    if (!HasRightWall(n)) addIfFree({x + 1, y + 1});
                    if (!HasLeftWall(n)) addIfFree({x - 1, y + 1});
                }
            }
        }
        // down
        {
            const Vector2Int n{x, y - 1};
            if (!HasPiece(n)) {
                if (!HasDownWall(c)) out.push_back(n);
            } else if (!HasDownWall(c)) {
                if (!HasDownWall(n)) {
                    addIfFree({x, y - 2});
                } else {
                    if (!HasRightWall(n)) addIfFree({x + 1, y - 1});
                    if (!HasLeftWall(n)) addIfFree({x - 1, y - 1});
                }
            }
        }
        // right
        {
            const Vector2Int n{x + 1, y};
            if (!HasPiece(n)) {
                if (!HasRightWall(c)) out.push_back(n);
            } else if (!HasRightWall(c)) {
                if (!HasRightWall(n)) {
                    addIfFree({x + 2, y});
                } else {
                    if (!HasUpWall(n)) addIfFree({x + 1, y + 1});
                    if (!HasDownWall(n)) addIfFree({x + 1, y - 1});
                }
            }
        }
        // left
        {
            const Vector2Int n{x - 1, y};
            if (!HasPiece(n)) {
                if (!HasLeftWall(c)) out.push_back(n);
            } else if (!HasLeftWall(c)) {
                if (!HasLeftWall(n)) {
                    addIfFree({x - 2, y});
                } else {
                    if (!HasUpWall(n)) addIfFree({x - 1, y + 1});
                    if (!HasDownWall(n)) addIfFree({x - 1, y - 1});
                }
            }
        }
        return out;
    }
};

// The A* search with nodes that outlive the searches, as a grid of shared nodes would.
class Search {
  public:
    struct Node {
        Vector2Int cell;
        int gCost = 0, hCost = 0;
        Node* parent = nullptr;
        int fCost() const { return gCost + hCost; }
    };

    Search() {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) _nodes[i][j].cell = {i + 1, j + 1};
    }

    enum class Outcome { NONE, FOUND, NOT_FOUND };

    // The target is checked, but first is not and must be on the board, since Get indexes the grid
    // directly. The path may be null and is written only on FOUND.
    Outcome FindPath(const Board& b, Vector2Int first, Vector2Int targetCell, std::vector<Vector2Int>* path) {
        if (targetCell.x < 1 || targetCell.x > 9 || targetCell.y < 1 || targetCell.y > 9)
            return Outcome::NONE;
        Node* start = &Get(first);
        Node* target = &Get(targetCell);
        // The walk back from the target stops at a null parent. A parent kept from an earlier
        // search would lead it past the start.
        start->parent = nullptr;
        std::vector<Node*> open{start};
        std::vector<Node*> closed;
        auto contains = [](const std::vector<Node*>& v, Node* n) {
            return std::find(v.begin(), v.end(), n) != v.end();
        };
        auto dist = [](const Node* a, const Node* c) {
            return std::abs(a->cell.x - c->cell.x) + std::abs(a->cell.y - c->cell.y);
        };
        while (!open.empty()) {
            Node* current = open[0];
            for (std::size_t i = 1; i < open.size(); ++i) {
                // The strict comparisons keep the earliest added node when both fCost and hCost
                // are equal.
                if (open[i]->fCost() < current->fCost() ||
                    (open[i]->fCost() == current->fCost() && open[i]->hCost < current->hCost))
                    current = open[i];
            }
            open.erase(std::find(open.begin(), open.end(), current));
            closed.push_back(current);
            if (current == target) {
                if (path) {
                    path->clear();
                    for (Node* n = target; n->parent != nullptr; n = n->parent) path->push_back(n->cell);
                    path->push_back(start->cell);
                    std::reverse(path->begin(), path->end());
                }
                return Outcome::FOUND;
            }
            for (Vector2Int c : b.GetNeighbours(current->cell)) {
                Node* n = &Get(c);
                if (contains(closed, n)) continue;
                // The distance serves as the step cost: 1 for a plain step, 2 for a straight jump
                // or a side step such as (5,1) to (6,2).
                const int newCost = current->gCost + dist(current, n);
                const bool inOpen = contains(open, n);
                // A node outside the open list takes the new values whatever cost an earlier
                // search left in it. The start keeps its old gCost, but that shifts the costs of
                // this search by the same amount and leaves the choices unchanged.
                if (newCost < n->gCost || !inOpen) {
                    n->gCost = newCost;
                    n->hCost = dist(n, target);
                    n->parent = current;
                    if (!inOpen) open.push_back(n);
                }
            }
        }
        return Outcome::NOT_FOUND;
    }

    // Probes the columns 1..9 of the goal row from left to right and stops at the first one reached.
    bool IsWayToReachTheGoal(const Board& b, int pieceIndex, int goal, int* probes = nullptr) {
        bool found = false;
        for (int x = 1; x <= 9; ++x) {
            // A hit is noticed at the top of the next round, before probes is raised: reaching
            // column 3 adds 3 to the caller's count. A hit in column 9 leaves through the last
            // return.
            if (found) return true;
            if (probes) ++*probes;
            if (FindPath(b, b.pawns[pieceIndex], {x, goal}, nullptr) == Outcome::FOUND) found = true;
        }
        return found;
    }

  private:
    Node& Get(Vector2Int c) { return _nodes[c.x - 1][c.y - 1]; }
    std::array<std::array<Node, 9>, 9> _nodes;
};

}  // namespace Reference
