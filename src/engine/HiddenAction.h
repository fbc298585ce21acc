#pragma once
#include <functional>

#include "engine/Behaviour.h"

// Runs an action each time its object is switched off, whichever control, key or screen change did it:
// what a panel keeps on closing is kept however it closes.
class HiddenAction : public Behaviour {
  public:
    std::function<void()> action;
    void OnDisable() override {
        if (action) action();
    }
};
