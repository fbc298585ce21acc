/*
 * Advances coroutines step by step: Tick resumes a started routine once the child it awaits has
 * finished or its ready condition holds. The await_suspend methods put that child or condition on
 * the waiting routine's promise, where the next Tick finds it.
 */
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Time.h"

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
}

void Routine::Tick() {
    if (Done()) return;
    auto& p = handle_.promise();
    if (!started_) {
        started_ = true;
        handle_.resume();
        return;
    }
    if (p.child) {
        p.child->Tick();
        if (!p.child->Done()) return;
        p.child.reset();
    } else if (p.ready && !p.ready()) {
        return;
    }
    // Cleared before resuming, because the resumed code may install its next condition, which
    // clearing afterwards would erase.
    p.ready = nullptr;
    handle_.resume();
}

void Routine::await_suspend(Handle parent) {
    auto child = std::make_unique<Routine>(std::move(*this));
    child->Tick();
    if (child->Done()) {
        // Finished without waiting: the parent goes on at its next tick.
        parent.promise().ready = nullptr;
        return;
    }
    parent.promise().child = std::move(child);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    double until = Time::time + seconds;
    // The small tolerance lets a sum of frame times that falls just short of the target count as
    // reached.
    h.promise().ready = [until] { return Time::time >= until - 1e-9; };
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto frame = Time::frameCount;
    h.promise().ready = [frame] { return Time::frameCount > frame; };
}
