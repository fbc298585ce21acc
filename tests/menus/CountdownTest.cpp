/*
 * Checks the text form of a countdown and the TimeManager that lowers the countdowns. Ticks are
 * either called directly, for exact values, or come from the timer thread, which posts them to the
 * Dispatcher for the main thread to drain.
 */
#include <gtest/gtest.h>

#include "economy/TimeManager.h"
#include "economy/UnixTimeStamp.h"
#include "engine/Dispatcher.h"
#include "engine/SceneManager.h"
#include "net/GameConstant.h"
#include "net/models/User.h"

namespace {

TEST(MenusCountdownText, LargestUnitFirstWithADayFieldFromOneDayOn) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    };
    // 45296 is 12 * 3600 + 34 * 60 + 56. The day field appears at 86400 and may grow past two
    // digits, and negative time reads as zero.
    for (auto [seconds, text] :
         {Case{0, "00:00:00"}, Case{1, "00:00:01"}, Case{59, "00:00:59"}, Case{3600, "01:00:00"},
          Case{45296, "12:34:56"}, Case{86399, "23:59:59"}, Case{86400, "01:00:00:00"},
          Case{90061, "01:01:01:01"}, Case{100 * 86400 + 5, "100:00:00:05"}, Case{-30, "00:00:00"}})
        EXPECT_EQ(UnixTimeStamp::SecondToStringDate(seconds), text) << seconds;
}

class MenusCountdown : public ::testing::Test {
  protected:
    // Draining first empties the queue of earlier posts, so that Pending counts from zero.
    void SetUp() override {
        Dispatcher::BindMainThread();
        Dispatcher::Drain();
        Models::User user;
        user.freeCoinVideoList.remainingTime = 1.5f;
        Models::User::SetInstance(user);
        GameConstant::ShopCoin = {{"free_coin", 100, 0, false, 1.5f, ShopType::FREE},
                                  {"wheel", 0, 3000, false, 0, ShopType::FORTUNE},
                                  {"goldpack1", 1000, 5000, false, 7, ShopType::DEFAULT}};
        manager = &SceneManager::Root().AddChild("TimeManager").AddComponent<TimeManager>();
    }
    void TearDown() override {
        // The manager goes before the drain, so its timer cannot refill the queue afterwards.
        SceneManager::Shutdown();
        Dispatcher::Drain();
        GameConstant::ShopCoin.clear();
    }
    TimeManager* manager = nullptr;
};

TEST_F(MenusCountdown, OnlyTimedOffersHaveAnEntry) {
    // goldpack1 has 7 seconds set but is of the DEFAULT type, so it gets no entry.
    manager->SetShopRemainingTime();
    EXPECT_EQ(manager->ShopRemainingTime(),
              (std::map<std::string, float>{{"free_coin", 1.5f}, {"wheel", 0}}));
    manager->ChangeShopRemainingTime("extra", 9);
    EXPECT_FLOAT_EQ(manager->ShopRemainingTime().at("extra"), 9);
}

TEST_F(MenusCountdown, TicksKeepFallingBelowZero) {
    manager->Setup();
    manager->SetShopRemainingTime();
    const float expected[] = {0.5f, -0.5f, -1.5f};
    for (float e : expected) {
        manager->Tick();
        EXPECT_FLOAT_EQ(manager->FreeVideoCoinRemainingTime(), e);
        EXPECT_FLOAT_EQ(manager->ShopRemainingTime().at("free_coin"), e);
    }
    // The wheel starts at 0, so three ticks give -3 and 3600 more give -3603.
    EXPECT_FLOAT_EQ(manager->ShopRemainingTime().at("wheel"), -3);
    for (int i = 0; i < 3600; ++i) manager->Tick();
    EXPECT_FLOAT_EQ(manager->ShopRemainingTime().at("wheel"), -3603);
}

// The timer thread only posts; the tick happens when the main thread drains the dispatcher.
TEST_F(MenusCountdown, TimerTicksArriveThroughTheDispatcher) {
    manager->period = std::chrono::milliseconds(5);
    manager->Setup();
    SceneManager::Frame(1.0f / 60);
    // The long deadline is for slow machines; the loop ends as soon as three ticks wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Dispatcher::Pending() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(Dispatcher::Pending(), 3u);
    EXPECT_FLOAT_EQ(manager->FreeVideoCoinRemainingTime(), 1.5f) << "nothing changes off the main thread";
    const size_t posted = Dispatcher::Pending();
    Dispatcher::Drain();
    // Ticks may still arrive between the count and the drain, hence an upper bound: with three
    // posted, at most -1.5.
    EXPECT_LE(manager->FreeVideoCoinRemainingTime(), 1.5f - static_cast<float>(posted) + 0.001f);
}

TEST_F(MenusCountdown, DestroyedManagerStopsItsTimer) {
    manager->period = std::chrono::milliseconds(1);
    SceneManager::Frame(1.0f / 60);
    SceneManager::Shutdown();
    Dispatcher::Drain();
    const size_t after = Dispatcher::Pending();
    // Twenty periods long, enough for a running timer to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Dispatcher::Pending(), after);
}

}  // namespace
