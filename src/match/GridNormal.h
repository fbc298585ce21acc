#pragma once
#include "engine/SceneSingleton.h"
#include "rules/Records.h"

// The board's geometry: cell (col, row) centres and corners in world units. The formulas work in the grid
// object's own frame and are turned into world units through its transform, so they stay right when the
// board is turned half a turn for the second player.
class GridNormal : public SceneSingleton<GridNormal> {
  public:
    float gridSize = 110;
    int totalCol = 9;
    int totalRow = 9;

    GridNormal();
    Vector3 GridToWorld(int col, int row) const;
    Vector3 GridToWorld(Vector2Int cell) const { return GridToWorld(cell.x, cell.y); }
    Vector3 NodeToWorld(Vector2Int corner) const;
    Vector2Int WorldToGrid(Vector3 point) const;
    bool IsInsideGridBounds(Vector3 point) const;
    bool IsInsideGridBounds(int col, int row) const;
    static bool IsInsideGridBounds(int col, int row, int totalC, int totalR);
};
