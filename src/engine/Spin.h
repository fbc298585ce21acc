#pragma once
#include <cmath>

#include "engine/Behaviour.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

// Turns its object at a steady rate while it is active: a busy indicator that shows the game is alive.
// It turns in whole steps: the busy picture is a ring of eight dots, and a turn by one dot moves the ring's
// bright end along as a smooth turn does, with a redraw about five times a second instead of every frame.
// Its widgets animate in place (Widget::animatesInPlace).
class Spin : public Behaviour {
  public:
    float degreesPerSecond = -240;  // negative: clockwise on screen
    int steps = 8;                  // per whole turn; 0 turns smoothly

    void Start() override {
        from_ = gameObject().transform.localRotation;
        for (auto& c : gameObject().components())
            if (auto* w = dynamic_cast<Widget*>(c.get())) w->animatesInPlace = true;
    }

    void Update(float dt) override {
        turned_ = std::fmod(turned_ + degreesPerSecond * dt, 360.0f);
        const float step = steps > 0 ? 360.0f / steps : 0;
        gameObject().transform.localRotation =
            from_ + (step > 0 ? std::trunc(turned_ / step) * step : turned_);
    }

  private:
    float from_ = 0;  // the rotation it started from
    float turned_ = 0;
};
