#include "app/FrameLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace {
using namespace std::chrono;
using Clock = FrameLoop::Clock;

// The frame loop on a clock of its own: waits end at their deadline, or at the moment a "tick" arrives
// from the network (posted to the dispatcher, as the network thread posts it), which wakes the loop.
class FrameLoopClock : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Shutdown();
        Time::Reset();
        Dispatcher::BindMainThread();
    }
    void TearDown() override { SceneManager::Shutdown(); }

    FrameLoop Loop() {
        return FrameLoop({[] { return true; },
                          [this](float dt) {
                              SceneManager::Frame(dt);
                              frames.push_back({now, dt});
                          },
                          [this](Clock::time_point deadline) {
                              if (tickAt && *tickAt > now && *tickAt < deadline) {
                                  now = *tickAt;
                                  Dispatcher::Post(tick);
                                  tickAt.reset();
                              } else {
                                  now = deadline;
                              }
                          },
                          [this] { return now; }});
    }
    double Seconds(Clock::time_point t) const { return duration<double>(t - start).count(); }

    struct Frame {
        Clock::time_point at;
        float dt;
    };
    const Clock::time_point start{seconds(1000)};
    Clock::time_point now = start;
    std::optional<Clock::time_point> tickAt;
    std::function<void()> tick;
    std::vector<Frame> frames;
};

TEST_F(FrameLoopClock, PacesFramesAtSixtyASecondWhenNothingArrives) {
    FrameLoop loop = Loop();
    for (int i = 0; i < 61; ++i) ASSERT_TRUE(loop.Turn());
    EXPECT_NEAR(Seconds(frames.back().at), 1.0, 0.001);
    for (const Frame& f : frames) EXPECT_NEAR(f.dt, 1 / 60.0f, 0.0001f);
}

// A relayed move arrives 5 ms after a frame: the frame that applies it runs then, not 11.7 ms later, and
// the glide it starts still takes its whole length, frame by frame, to its cell.
TEST_F(FrameLoopClock, ATickIsAppliedTheMomentItArrivesAndItsGlideStillTakesItsLength) {
    SceneObject& pawn = SceneManager::Root().AddChild("Pawn");
    constexpr float kGlide = 0.25f;
    std::optional<double> appliedAt;
    tick = [&] {
        appliedAt = Seconds(now);
        TweenPosition::Begin(pawn, kGlide, {100, 0, 0});
    };
    FrameLoop loop = Loop();
    ASSERT_TRUE(loop.Turn());  // a frame at 0 s, then the wait to the next, due at 1/60 s
    tickAt = now + milliseconds(5);
    const double sent = Seconds(*tickAt);
    std::vector<std::pair<double, float>> path;  // time, position
    while (Seconds(now) < 0.6) {
        ASSERT_TRUE(loop.Turn());
        path.emplace_back(Seconds(frames.back().at), pawn.transform.localPosition.x);
    }
    ASSERT_TRUE(appliedAt);
    EXPECT_NEAR(*appliedAt, sent, 1e-6) << "applied and drawn as it arrived";
    ASSERT_GE(frames.size(), 4u);
    EXPECT_NEAR(Seconds(frames[2].at), sent, 1e-6);
    EXPECT_NEAR(Seconds(frames[3].at), 2 / 60.0, 1e-4) << "the next frame keeps the schedule";

    int gliding = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_GE(path[i].second, path[i - 1].second);
        if (path[i].second > 0 && path[i].second < 100) ++gliding;
        if (path[i].first < *appliedAt + kGlide - 1 / 60.0) {
            EXPECT_LT(path[i].second, 100) << path[i].first;
        }
    }
    EXPECT_GE(gliding, 12) << "seen on its way over the frames of its length";
    EXPECT_FLOAT_EQ(path.back().second, 100);
    double gameTime = 0;
    for (const Frame& f : frames) gameTime += f.dt;
    EXPECT_NEAR(gameTime, Seconds(frames.back().at) + 1 / 60.0, 1e-3) << "game time follows the clock";
}

TEST_F(FrameLoopClock, AStallAdvancesGameTimeByAtMostOneStep) {
    FrameLoop loop = Loop();
    ASSERT_TRUE(loop.Turn());
    now += seconds(3);  // the window was dragged
    ASSERT_TRUE(loop.Turn());
    EXPECT_FLOAT_EQ(frames.back().dt, FrameLoop::kMaxStep);
    ASSERT_TRUE(loop.Turn());
    EXPECT_NEAR(frames.back().dt, 1 / 60.0f, 0.0001f) << "the schedule starts again from the late frame";
}

TEST_F(FrameLoopClock, EndsWhenInputSaysSo) {
    int frameCount = 0;
    FrameLoop loop({[] { return false; }, [&](float) { ++frameCount; }, [](Clock::time_point) {}});
    EXPECT_FALSE(loop.Turn());
    EXPECT_EQ(frameCount, 0);
}
}  // namespace
