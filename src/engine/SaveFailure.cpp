#include "engine/SaveFailure.h"

#include <atomic>
#include <mutex>

#include "engine/Log.h"

namespace {
std::atomic<bool> gHappened = false;
std::mutex gMutex;
std::function<void()> gHandler;
}  // namespace

void SaveFailure::Report(const std::string& path, const std::string& reason) {
    // exchange returns the old value, so of several threads failing together just one reaches the
    // handler.
    if (gHappened.exchange(true)) {
        Log::Debug("cannot save " + path + ": " + reason);
        return;
    }
    Log::Error("cannot save " + path + ": " + reason + "; progress from now on is not kept on this device");
    std::function<void()> handler;
    {
        // Copied under the lock but called outside it, so the handler may itself call SetHandler
        // without a deadlock.
        std::lock_guard lock(gMutex);
        handler = gHandler;
    }
    if (handler) handler();
}

bool SaveFailure::happened() {
    return gHappened;
}

void SaveFailure::SetHandler(std::function<void()> handler) {
    std::lock_guard lock(gMutex);
    gHandler = std::move(handler);
}
