#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs actions posted from any thread on the main thread; the frame loop drains it once per frame.
class Dispatcher {
  public:
    static void Post(std::function<void()> action);
    // Runs everything posted so far (actions posted while draining wait for the next drain).
    static void Drain();
    static bool IsMainThread();
    // The thread that calls this becomes the main thread (called once at start-up, and by tests).
    static void BindMainThread();
    static size_t Pending();
};
