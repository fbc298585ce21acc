/*
 * Spreads the child objects around a circle and turns each one to lie along the rim. Start reads
 * the reference scale once, and a Layout before that uses radius 0 and puts everything at the
 * centre. Update repeats the layout, so a new distance or child shows on the next frame.
 */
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
        t.localRotation = ItemRotation(angle);
    }
}

float CircleGrid::ItemRotation(double angle) {
    // Along the rim the top of an item faces outward; a quarter turn short of the item's own angle.
    double degrees = std::remainder(angle * 180 / std::numbers::pi - 90, 360);
    // Half turns bring the result into the range above -90 up to 90: an item at 210 degrees starts
    // at 120 and ends at -60, and one at 0 degrees goes from -90 to 90.
    if (degrees > 90) degrees -= 180;
    if (degrees <= -90) degrees += 180;
    return static_cast<float>(degrees);
}
