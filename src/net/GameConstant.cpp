/*
 * Finds the level an experience total falls in and the share of it already earned, and maps market
 * names to their values. GetRequireXpAndLevel adds up level spans one by one, while LevelEnd gives
 * the same sums in closed form. GetXpProgress uses both, one for the end of the current level and
 * the other for its start.
 */
#include "net/GameConstant.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/Log.h"

namespace {
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// T(k) summed level by level; a level span is 50·k·(k+1).
constexpr std::int64_t LevelEnd(std::int64_t level) {
    // One of three consecutive integers is a multiple of 3, so the division is exact: level 2
    // gives 50·2·3·4/3 = 400.
    return 50 * level * (level + 1) * (level + 2) / 3;
}

static_assert(LevelEnd(GameConstant::MaxLevel) == 2146452000);
static_assert(LevelEnd(GameConstant::MaxLevel) <= kInt32Max &&
              LevelEnd(GameConstant::MaxLevel + 1) > kInt32Max);
}  // namespace

std::optional<Market> GameConstant::MarketFromName(std::string_view name) {
    if (name == "CAFE_BAZAAR") return ::Market::CAFE_BAZAAR;
    if (name == "IRAN_APPS") return ::Market::IRAN_APPS;
    if (name == "CHAR_KHOONEH") return ::Market::CHAR_KHOONEH;
    if (name == "GOOGLE_PLAY") return ::Market::GOOGLE_PLAY;
    return std::nullopt;
}

std::pair<std::int32_t, std::int32_t> GameConstant::GetRequireXpAndLevel(std::int32_t xp) {
    std::int64_t end = 0;
    for (std::int64_t level = 1; level <= MaxLevel; ++level) {
        end += 50 * level * (level + 1);
        // The comparison is strict, so 100 xp has finished level 1 and yields (400, 2).
        if (end > xp) return {static_cast<std::int32_t>(end), static_cast<std::int32_t>(level)};
    }
    return {0, 0};
}

std::int32_t GameConstant::GetRequireXpByLevel(std::int32_t level) {
    return static_cast<std::int32_t>(LevelEnd(std::clamp(level, 0, MaxLevel)));
}

// With 250 xp the level runs from 100 to 400, so 150 / 300 gives 0.5.
float GameConstant::GetXpProgress(std::int32_t xp) {
    auto [required, level] = GetRequireXpAndLevel(xp);
    std::int64_t base = level > 0 ? GetRequireXpByLevel(level - 1) : GetRequireXpByLevel(MaxLevel);
    std::int64_t earned = std::int64_t{xp} - base;
    std::int64_t span = std::int64_t{required} - base;
    Log::Debug(std::to_string(xp) + " - " + std::to_string(base) + " : " + std::to_string(earned) + " || " +
               std::to_string(required) + " - " + std::to_string(base) + " : " + std::to_string(span));
    // Past the last level required is 0 and span is negative, so this return has to come before
    // the division.
    if (level == 0) return 1.0f;
    if (earned <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(earned) / static_cast<double>(span));
}
