#pragma once
#include "engine/Behaviour.h"

// Lays its children out on a circle, evenly spaced and each lying along the rim, the whole ring turned by
// Distance radians. The radius follows the x scale of RefScale (the wheel picture it sits on).
class CircleGrid : public Behaviour {
  public:
    // The radius for a reference scale of 1, fitted to the wheel picture's rim.
    static constexpr float RadiusPerScale = 399.54f;
    static constexpr float RadiusOffset = 0.1906f;

    void Start() override;
    void Update(float dt) override;

    float Distance() const { return _distance; }
    void SetDistance(float radians) { _distance = radians; }
    float radius() const { return _radius; }
    // Places the children now (every frame does it too).
    void Layout();
    // The turn in degrees of an item at angle radians on the ring: along the rim, its top towards the
    // centre on the lower half so that no text stands upside down.
    static float ItemRotation(double angle);

    // Scene wiring.
    SceneObject* RefScale = nullptr;

  private:
    float _radius = 0;
    float _distance = 0;
};
