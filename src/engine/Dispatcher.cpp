/*
 * Hands work from any thread to the main one through a queue guarded by gMutex. Post appends and
 * then signals both kinds of waiting loop, the condition variable and the wake hook. Drain takes
 * the whole queue in one swap and runs it in posting order.
 */
#include "engine/Dispatcher.h"

#include <condition_variable>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace {
std::mutex gMutex;
std::condition_variable gPosted;
std::vector<std::function<void()>> gQueue;
std::function<void()> gWakeHook;
std::thread::id gMainThread = std::this_thread::get_id();
}  // namespace

void Dispatcher::Post(std::function<void()> action) {
    std::function<void()> wake;
    {
        std::lock_guard lock(gMutex);
        gQueue.push_back(std::move(action));
        // Copied under the lock but called after it is released, so the hook may itself use the
        // Dispatcher without deadlocking.
        wake = gWakeHook;
    }
    gPosted.notify_all();
    if (wake) wake();
}

bool Dispatcher::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(gMutex);
    // The predicate filters out spurious wakeups and returns at once if work is already queued.
    // Nothing is removed here.
    return gPosted.wait_until(lock, deadline, [] { return !gQueue.empty(); });
}

void Dispatcher::SetWakeHook(std::function<void()> hook) {
    std::lock_guard lock(gMutex);
    gWakeHook = std::move(hook);
}

void Dispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(gMutex);
        // Actions run unlocked, so they can post again.
        batch.swap(gQueue);
    }
    // One failing action (say, a handler choking on a server reply) must not take the frame loop or the
    // rest of the batch with it.
    for (auto& action : batch) {
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("posted action failed: ") + e.what());
        } catch (...) {
            Log::Error("posted action failed");
        }
    }
}

bool Dispatcher::IsMainThread() {
    return std::this_thread::get_id() == gMainThread;
}

void Dispatcher::BindMainThread() {
    gMainThread = std::this_thread::get_id();
}

size_t Dispatcher::Pending() {
    std::lock_guard lock(gMutex);
    return gQueue.size();
}
