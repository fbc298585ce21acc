#include "net/socketio/Backoff.h"

#include <algorithm>
#include <cmath>

namespace socketio {

namespace {
// 2^40 times any sane base delay is still finite in a double and far beyond any cap.
constexpr unsigned kMaxExponent = 40;
}  // namespace

std::chrono::milliseconds BackoffDelay(const BackoffPolicy& policy, unsigned attempt, double random) {
    const double factor = std::clamp(policy.randomizationFactor, 0.0, 1.0);
    random = std::clamp(random, 0.0, std::nextafter(1.0, 0.0));
    double ms = static_cast<double>(policy.delay.count()) * std::ldexp(1.0, std::min(attempt, kMaxExponent));
    if (factor > 0) {
        const double deviation = std::floor(random * factor * ms);
        const bool down = static_cast<long long>(std::floor(random * 10)) % 2 == 0;
        ms = down ? ms - deviation : ms + deviation;
    }
    ms = std::max(0.0, std::min(ms, static_cast<double>(policy.delayMax.count())));
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(ms));
}

}  // namespace socketio
