#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneObject.h"

// Turns its object at a steady rate while it is active: a busy indicator that shows the game is alive.
class Spin : public Behaviour {
  public:
    float degreesPerSecond = -240;  // negative: clockwise on screen

    void Update(float dt) override {
        float& angle = gameObject().transform.localRotation;
        angle += degreesPerSecond * dt;
        if (angle <= -360 || angle >= 360) angle -= 360 * static_cast<int>(angle / 360);
    }
};
