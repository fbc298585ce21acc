#include "economy/CircleGrid.h"

#include <cmath>
#include <numbers>

#include "engine/SceneObject.h"

void CircleGrid::Start() {
    const float scale = RefScale ? RefScale->transform.localScale.x : 1.f;
    _radius = scale * RadiusPerScale - RadiusOffset;
    Layout();
}

void CircleGrid::Update(float) {
    Layout();
}

void CircleGrid::Layout() {
    const auto children = gameObject().children();
    const auto n = static_cast<double>(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / n + _distance;
        auto& t = children[i]->transform;
        t.localPosition = {static_cast<float>(std::cos(angle) * _radius),
                           static_cast<float>(std::sin(angle) * _radius), t.localPosition.z};
        // Items turn with the ring: their own share of the circle plus the ring's turn, both in degrees.
        t.localRotation = static_cast<float>(angle * 180 / std::numbers::pi);
    }
}
