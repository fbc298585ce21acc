#pragma once
#include <cstdint>

// Game time, advanced only by the frame loop so that tests can step it.
struct Time {
    static inline double time = 0;      // seconds of game time since start
    static inline float deltaTime = 0;  // seconds of the current frame
    static inline int64_t frameCount = 0;
    static void Advance(float dt) {
        deltaTime = dt;
        time += dt;
        ++frameCount;
    }
    static void Reset() {
        time = 0;
        deltaTime = 0;
        frameCount = 0;
    }
};
