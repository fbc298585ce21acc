#include "economy/UnixTimeStamp.h"

#include <cstdio>

namespace {
std::string TwoDigits(std::int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
    return buf;
}
}  // namespace

std::string UnixTimeStamp::SecondToStringDate(std::int32_t sec) {
    // A countdown already run out is shown as zero rather than as a negative clock.
    if (sec < 0) sec = 0;
    const std::int32_t days = sec / 86400;
    const std::int32_t hours = sec / 3600 % 24;
    const std::int32_t minutes = sec / 60 % 60;
    const std::int32_t seconds = sec % 60;
    // Largest unit first, as clocks read: a countdown that put its seconds first read as hours ticking.
    std::string text = TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    return days > 0 ? TwoDigits(days) + ":" + text : text;
}
