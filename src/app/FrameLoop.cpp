#include "app/FrameLoop.h"

#include <algorithm>

bool FrameLoop::Turn() {
    if (!hooks_.pump()) return false;
    const Clock::time_point now = hooks_.now();
    if (!started_) {
        started_ = true;
        last_ = now - kPeriod;
        next_ = now;
    }
    const float step = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    hooks_.frame(std::clamp(step, 0.0f, kMaxStep));
    // A frame run early keeps the schedule; one run late starts it again from now.
    if (next_ <= now) next_ += kPeriod;
    if (next_ <= now) next_ = now + kPeriod;
    hooks_.wait(next_);
    return true;
}
