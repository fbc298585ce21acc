#pragma once
#include <functional>

// The game window coming back to the front (after the player was in the browser, say). The front end
// raises it; without one it never fires.
class WindowFocus {
  public:
    static inline std::function<void()> onGained;
    static void Gained() {
        if (onGained) onGained();
    }
};
