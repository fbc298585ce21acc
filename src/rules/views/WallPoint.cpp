/*
 * Keeps a wall point's corner and scene position in step.
 */
#include "rules/views/WallPoint.h"

#include "engine/SceneObject.h"
#include "rules/GridNormal.h"

namespace Views::GamePlay {

void WallPoint::SetCell(Vector2Int corner) {
    _cell = corner;
    // Without a grid the corner is still stored.
    if (auto* grid = GridNormal::Instance()) gameObject().SetWorldPosition(grid->NodeToWorld(corner));
}

}  // namespace Views::GamePlay
