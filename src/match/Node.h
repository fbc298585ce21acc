#pragma once
#include "engine/Math.h"
#include "rules/Records.h"

namespace Utils {

// One path-search node per board cell, held by the board grid for the life of the match. The rules'
// own search (rules/PathSearch.h) keeps its working costs in arrays of its own, so searches on
// different threads never share these.
struct Node {
    Vector2Int gridPosition;
    int gCost = 0;  // cost of the best path so far from the search's start
    int hCost = 0;  // Manhattan distance to the search's target
    Node* parent = nullptr;
    Vector3 worldPosition;  // centre of the cell

    Node(Vector2Int gridPosition_, Vector3 worldPosition_)
        : gridPosition(gridPosition_), worldPosition(worldPosition_) {}
    int fCost() const { return gCost + hCost; }
};

}  // namespace Utils
