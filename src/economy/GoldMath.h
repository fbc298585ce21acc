#pragma once
#include <cstdint>
#include <limits>

// Gold is a signed 32-bit count on the client and the server; sums and differences saturate at its
// limits instead of wrapping.
inline std::int32_t AddGold(std::int32_t gold, std::int64_t delta) {
    const std::int64_t sum = static_cast<std::int64_t>(gold) + delta;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}
