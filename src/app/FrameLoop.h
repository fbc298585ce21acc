#pragma once
#include <chrono>
#include <functional>

// The interactive frame loop: a frame every 1/60 s, and one at once when something the player must see
// arrives in between (a relayed tick posted by the network thread, the reply that ends the requests in
// flight, a press in the window), so it is not kept back until the next vsync. Each frame advances game
// time by the real time since the one before, so a frame run early shortens the next one and every
// animation keeps its length.
class FrameLoop {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kPeriod = std::chrono::microseconds(16667);
    // Game time one frame may advance at most: after a stall (a window being dragged) animations go on
    // rather than jump to their end.
    static constexpr float kMaxStep = 0.1f;

    struct Hooks {
        std::function<bool()> pump;                   // handles input; false ends the loop
        std::function<void(float)> frame;             // runs and draws one frame of that many seconds
        std::function<void(Clock::time_point)> wait;  // returns at that time, or earlier when woken
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
    };
    explicit FrameLoop(Hooks hooks) : hooks_(std::move(hooks)) {}

    // One turn: input, a frame, then the wait for the next. False once pump ends the loop.
    bool Turn();

  private:
    Hooks hooks_;
    bool started_ = false;
    Clock::time_point last_, next_;
};
