#pragma once
#include <nlohmann/json.hpp>

#include "platform/sdl/FrontEnd.h"

// The window's placement between runs, kept as the member "window" of the player's settings file
// ({"x", "y", "width", "height", "fullscreen"}).
class WindowMemory {
  public:
    // The placement in the player's settings object; members missing or of the wrong type stay 0.
    static FrontEnd::Placement Read(const nlohmann::json& own);
    // Writes the placement when it differs from the one read at start.
    static void Keep(const FrontEnd::Placement& atStart, const FrontEnd::Placement& now);
};
