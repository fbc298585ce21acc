#pragma once
#include <chrono>

namespace socketio {

struct BackoffPolicy {
    std::chrono::milliseconds delay{1000};
    std::chrono::milliseconds delayMax{5000};
    double randomizationFactor = 0.5;  // 0 to 1
};

// Delay before reconnection attempt `attempt` (counted from 0): delay * 2^attempt, moved down or up by a
// random share of itself, then capped at delayMax. `random` is a draw from [0, 1); its tenths digit picks the
// direction. The exponent stops growing long before the product could overflow, so a client that fails for
// hours still waits delayMax between attempts.
std::chrono::milliseconds BackoffDelay(const BackoffPolicy& policy, unsigned attempt, double random);

}  // namespace socketio
