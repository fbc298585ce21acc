#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs actions posted from any thread on the main thread; the frame loop drains it once per frame, and
// a post wakes a loop waiting for its next frame (WaitUntil, or the wake hook).
class Dispatcher {
  public:
    static void Post(std::function<void()> action);
    // Blocks until an action is posted or the deadline passes; true when one is waiting.
    static bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Runs on the posting thread after each post, for a loop that waits on something else (a window's
    // event queue). Set once at start-up, before other threads post.
    static void SetWakeHook(std::function<void()> hook);
    // Runs everything posted so far (actions posted while draining wait for the next drain).
    static void Drain();
    static bool IsMainThread();
    // The thread that calls this becomes the main thread (called once at start-up, and by tests).
    static void BindMainThread();
    static size_t Pending();
};
