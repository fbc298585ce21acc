#include "match/GridNormal.h"

#include <cmath>

#include "engine/SceneObject.h"

GridNormal::GridNormal() = default;

Vector3 GridNormal::GridToWorld(int col, int row) const {
    Vector2 local{gridSize * col - gridSize / 2, gridSize * row - gridSize / 2};
    return gameObject().LocalToWorld(local);
}

Vector3 GridNormal::NodeToWorld(Vector2Int corner) const {
    return gameObject().LocalToWorld({gridSize * corner.x, gridSize * corner.y});
}

Vector2Int GridNormal::WorldToGrid(Vector3 point) const {
    Vector2 local = gameObject().WorldToLocal(point.xy());
    // Rounding up puts a point on a cell's left or bottom edge into the cell to the left or below. The
    // quotient is snapped first so that a point computed from a corner does not spill over by float noise.
    auto up = [this](float v) {
        float q = v / gridSize;
        float r = std::round(q);
        if (std::fabs(q - r) < 1e-4f) q = r;
        return static_cast<int>(std::ceil(q));
    };
    return {up(local.x), up(local.y)};
}

bool GridNormal::IsInsideGridBounds(Vector3 point) const {
    Vector2 local = gameObject().WorldToLocal(point.xy());
    const float eps = 1e-3f;
    return local.x >= -eps && local.x <= gridSize * totalCol + eps && local.y >= -eps &&
           local.y <= gridSize * totalRow + eps;
}

bool GridNormal::IsInsideGridBounds(int col, int row) const {
    return IsInsideGridBounds(col, row, totalCol, totalRow);
}

bool GridNormal::IsInsideGridBounds(int col, int row, int totalC, int totalR) {
    return col >= 1 && col <= totalC && row >= 1 && row <= totalR;
}
