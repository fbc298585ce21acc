#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Deferred routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() { co_await WaitSeconds{0.5}; ...; co_await NextFrame{}; }
//   StartRoutine(Blink());
//
// A routine runs synchronously up to its first co_await; after that it is resumed once per frame, after
// the components' Update, when its wait is over. Awaiting another Routine runs that one to its end first.
// A routine ends with its component (destroyed, or its object switched off).
class Routine {
  public:
    struct promise_type {
        // What the routine waits for; empty means "resume at the next tick".
        std::function<bool()> ready;
        std::unique_ptr<Routine> child;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // Runs the routine until its next wait (first call) or, when its wait is over, until the one after.
    void Tick();

    // Awaiting a routine from another routine.
    bool await_ready() { return false; }
    void await_suspend(Handle parent);
    void await_resume() {}

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
    bool started_ = false;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const { h.promise().ready = predicate; }
    void await_resume() const {}
};
