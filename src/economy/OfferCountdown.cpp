/*
 * Limits a countdown before converting it, so the cast to whole seconds stays in range; zero,
 * negative and NaN all become 0.
 */
#include "economy/OfferCountdown.h"

#include <algorithm>
#include <cstdint>

#include "economy/UnixTimeStamp.h"

namespace OfferCountdown {

bool Waiting(float seconds) {
    return seconds > 0;  // false for NaN as well
}

std::string Text(float seconds) {
    const float shown = Waiting(seconds) ? std::min(seconds, MaxSeconds) : 0.f;
    return UnixTimeStamp::SecondToStringDate(static_cast<std::int32_t>(shown));
}

}  // namespace OfferCountdown
