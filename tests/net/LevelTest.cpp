/*
 * Pins down how GameConstant turns total experience points into levels: where a level ends, which
 * level a total belongs to and how far along it is. The fixture installs its own log sink for the
 * length of a test, which lets one test read back the line GetXpProgress writes, and then restores
 * the previous sink. The last test checks initial values and market names and needs no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "net/GameConstant.h"

namespace {

// A level runs from start up to, but not including, next: level 3 covers 400 to 999, a span of
// 600.
struct LevelRow {
    int level, start, span, next;
};

constexpr LevelRow kCurve[] = {{1, 0, 100, 100},        {2, 100, 300, 400},     {3, 400, 600, 1000},
                               {4, 1000, 1000, 2000},   {5, 2000, 1500, 3500},  {6, 3500, 2100, 5600},
                               {7, 5600, 2800, 8400},   {8, 8400, 3600, 12000}, {9, 12000, 4500, 16500},
                               {10, 16500, 5500, 22000}};

class LevelCurve : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = Log::SetSink([this](Log::Level, std::string_view line) { lines_.emplace_back(line); });
    }
    // The sink captures this, so it must be replaced before the fixture object is destroyed.
    void TearDown() override { Log::SetSink(previous_); }
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

TEST_F(LevelCurve, FirstTenLevelsMatchTheTable) {
    for (const auto& row : kCurve) {
        using P = std::pair<std::int32_t, std::int32_t>;
        // Both ends of a level are tried: 100 and 399 give (400, 2), while 400 already belongs to
        // the next row and gives (1000, 3).
        EXPECT_EQ(GameConstant::GetRequireXpAndLevel(row.start), P(row.next, row.level)) << row.level;
        EXPECT_EQ(GameConstant::GetRequireXpAndLevel(row.next - 1), P(row.next, row.level)) << row.level;
        EXPECT_EQ(GameConstant::GetRequireXpByLevel(row.level), row.next);
        EXPECT_EQ(GameConstant::GetRequireXpByLevel(row.level - 1), row.start);
        EXPECT_EQ(row.next - row.start, row.span);
    }
}

TEST_F(LevelCurve, EveryLevelUpToTheLastFitsIn32Bits) {
    for (std::int32_t level = 1; level <= GameConstant::MaxLevel; ++level) {
        std::int32_t end = GameConstant::GetRequireXpByLevel(level);
        // Each level must end above the one before, so a total that wrapped past INT32_MAX would
        // show as a drop.
        ASSERT_GT(end, GameConstant::GetRequireXpByLevel(level - 1));
        ASSERT_EQ(GameConstant::GetRequireXpAndLevel(end - 1), std::make_pair(end, level));
    }
    EXPECT_EQ(GameConstant::GetRequireXpByLevel(504), 2146452000);
    EXPECT_EQ(GameConstant::GetRequireXpAndLevel(2146451999), std::make_pair(2146452000, 504));
}

TEST_F(LevelCurve, LimitsAndOutOfRangeInputs) {
    using P = std::pair<std::int32_t, std::int32_t>;
    // At the end of the last level there is no next one and the pair is (0, 0), whereas negative
    // totals count as level 1. GetRequireXpByLevel clamps instead: 0 for levels below 1, the last
    // total for levels past 504.
    EXPECT_EQ(GameConstant::GetRequireXpAndLevel(2146452000), P(0, 0));
    EXPECT_EQ(GameConstant::GetRequireXpAndLevel(INT32_MAX), P(0, 0));
    EXPECT_EQ(GameConstant::GetRequireXpAndLevel(-1), P(100, 1));
    EXPECT_EQ(GameConstant::GetRequireXpAndLevel(INT32_MIN), P(100, 1));
    EXPECT_EQ(GameConstant::GetRequireXpByLevel(0), 0);
    EXPECT_EQ(GameConstant::GetRequireXpByLevel(-3), 0);
    EXPECT_EQ(GameConstant::GetRequireXpByLevel(505), 2146452000);
    EXPECT_EQ(GameConstant::GetRequireXpByLevel(INT32_MAX), 2146452000);
}

TEST_F(LevelCurve, ProgressIsTheShareOfTheCurrentLevel) {
    struct Case {
        std::int32_t xp;
        float progress;
    } cases[] = {{0, 0.f},
                 {99, 0.99f},
                 {100, 0.f},
                 {399, 299.f / 300.f},
                 {400, 0.f},
                 {1500, 0.5f},
                 {-50, 0.f},
                 {INT32_MIN, 0.f},
                 {2146451999, 12776499.f / 12776500.f},
                 {2146452000, 1.f},
                 {INT32_MAX, 1.f}};
    for (const auto& c : cases) {
        float p = GameConstant::GetXpProgress(c.xp);
        EXPECT_FLOAT_EQ(p, c.progress) << c.xp;
        EXPECT_GE(p, 0.f) << c.xp;
        EXPECT_LE(p, 1.f) << c.xp;
    }
    // EXPECT_FLOAT_EQ tolerates a few rounding steps and would accept 1 here, so the strict
    // comparison is needed to show that the last level is not yet full.
    EXPECT_LT(GameConstant::GetXpProgress(2146451999), 1.f);
}

TEST_F(LevelCurve, ProgressWritesItsWorkingsToTheLog) {
    GameConstant::GetXpProgress(1500);
    ASSERT_EQ(lines_.size(), 1u);
    // 1500 lies in level 4, from 1000 to 2000: 500 points gained of 1000.
    EXPECT_EQ(lines_[0], "1500 - 1000 : 500 || 2000 - 1000 : 1000");
}

TEST(GameConstantStore, InitialValues) {
    EXPECT_EQ(GameConstant::Version, 26);
    EXPECT_EQ(GameConstant::Market, Market::GOOGLE_PLAY);
    EXPECT_FALSE(GameConstant::OfflineMode);
    EXPECT_FALSE(GameConstant::LastStartMatch);
    EXPECT_EQ(GameConstant::MarketFromName("CAFE_BAZAAR"), Market::CAFE_BAZAAR);
    EXPECT_EQ(GameConstant::MarketFromName("CHAR_KHOONEH"), Market::CHAR_KHOONEH);
    // Names are matched with their case, so the lower-case form finds no market.
    EXPECT_FALSE(GameConstant::MarketFromName("google_play"));
}

}  // namespace
