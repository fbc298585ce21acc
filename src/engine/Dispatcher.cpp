#include "engine/Dispatcher.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
std::thread::id gMainThread = std::this_thread::get_id();
}  // namespace

void Dispatcher::Post(std::function<void()> action) {
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(action));
}

void Dispatcher::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(gMutex);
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
