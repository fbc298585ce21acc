/*
 * Checks how actions posted from worker threads or from the main thread reach the frame loop. Post
 * only queues an action; the fixture's Step runs the queue on the main thread, so results are read
 * after a Step. WaitUntil reports whether a post or the deadline ended the wait.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "EngineFixture.h"

namespace {

class EngineDispatcher : public EngineFixture {};

TEST_F(EngineDispatcher, ActionsFromOtherThreadsRunInOrderOnTheMainThreadAtTheFrame) {
    constexpr int kThreads = 4, kEach = 500;
    // One list per thread, since order is checked only among the posts of the same thread.
    std::vector<std::vector<int>> seen(kThreads);
    int offMain = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                Dispatcher::Post([&, t, i] {
                    if (!Dispatcher::IsMainThread()) ++offMain;
                    seen[t].push_back(i);
                });
        });
    for (auto& th : threads) th.join();

    // All 4 x 500 = 2000 posts are made by now, yet none has run before the frame.
    for (auto& s : seen) EXPECT_TRUE(s.empty());
    EXPECT_EQ(Dispatcher::Pending(), static_cast<size_t>(kThreads * kEach));
    Step();
    EXPECT_EQ(offMain, 0);
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
    EXPECT_EQ(Dispatcher::Pending(), 0u);
}

// The frame loop's wait for its next frame ends when another thread posts, and runs the wake hook there.
TEST_F(EngineDispatcher, APostFromAnotherThreadEndsTheWaitAndRunsTheWakeHook) {
    // An hour away, so a true result comes from the post and not from the deadline.
    const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
    std::atomic<int> woken{0};
    Dispatcher::SetWakeHook([&] { ++woken; });
    std::thread poster([] { Dispatcher::Post([] {}); });
    EXPECT_TRUE(Dispatcher::WaitUntil(far));
    // Joined before the hook is cleared, so the post has finished with the hook and its counter.
    poster.join();
    Dispatcher::SetWakeHook({});
    EXPECT_EQ(woken, 1);
    Step();
    EXPECT_FALSE(Dispatcher::WaitUntil(std::chrono::steady_clock::now()))
        << "nothing left: the deadline ends it";
}

TEST_F(EngineDispatcher, WorkerThreadIsNotTheMainThread) {
    bool onWorker = true;
    std::thread([&] { onWorker = Dispatcher::IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
    EXPECT_TRUE(Dispatcher::IsMainThread());
}

TEST_F(EngineDispatcher, PostedWhileDrainingWaitsForTheNextFrame) {
    std::vector<int64_t> frames;
    Dispatcher::Post([&] {
        frames.push_back(Time::frameCount);
        Dispatcher::Post([&] { frames.push_back(Time::frameCount); });
    });
    Step(3);
    // The outer action runs in frame 1 and the inner one in frame 2; the third step adds nothing.
    EXPECT_THAT(frames, ::testing::ElementsAre(1, 2));
}

TEST_F(EngineDispatcher, AThrowingActionIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    int ran = 0;
    Dispatcher::Post([&] { ++ran; });
    Dispatcher::Post([] { throw std::runtime_error("bad reply"); });
    Dispatcher::Post([&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 2);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], ::testing::HasSubstr("bad reply"));
    EXPECT_EQ(Dispatcher::Pending(), 0u);
}

}  // namespace
