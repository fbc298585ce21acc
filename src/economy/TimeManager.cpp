/*
 * Counts the waits of the free-video and shop offers down by one second per tick. The setters load
 * fresh values from the user and the shop catalogue. Start launches a thread that posts ticks to
 * the Dispatcher, so the countdowns change when the main thread drains it. The thread and
 * StopTimer share a TimerState, whose mutex guards the stop flag.
 */
#include "economy/TimeManager.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "net/GameConstant.h"
#include "net/models/User.h"

TimeManager::TimeManager() : _shopRemainingTime(std::make_unique<std::map<std::string, float>>()) {}

TimeManager::~TimeManager() {
    StopTimer();
}

void TimeManager::Setup() {
    SetFreeVideoRemainingTime();
}

void TimeManager::SetFreeVideoRemainingTime() {
    _freeVideoCoinRemainingTime = Models::User::Instance().freeCoinVideoList.remainingTime;
}

void TimeManager::SetShopRemainingTime() {
    // The map is rebuilt whole, so offers gone from the catalogue drop out. References taken
    // earlier from ShopRemainingTime() are invalid after the swap.
    auto fresh = std::make_unique<std::map<std::string, float>>();
    for (const auto& coin : GameConstant::ShopCoin)
        if (coin.shopType == ShopType::FREE || coin.shopType == ShopType::FORTUNE)
            fresh->insert_or_assign(coin.name, coin.remainingTime);
    _shopRemainingTime = std::move(fresh);
    nlohmann::json dump = nlohmann::json::object();
    for (const auto& [name, seconds] : *_shopRemainingTime) dump[name] = seconds;
    Log::Debug("Shop Dictionary " + dump.dump());
}

void TimeManager::ChangeShopRemainingTime(const std::string& shopName, float newValue) {
    (*_shopRemainingTime)[shopName] = newValue;
}

void TimeManager::Tick() {
    _freeVideoCoinRemainingTime -= 1.0f;
    // A snapshot of the keys: a reader may add entries while it runs.
    std::vector<std::string> keys;
    for (const auto& entry : *_shopRemainingTime) keys.push_back(entry.first);
    for (size_t i = 0; i < keys.size(); ++i) (*_shopRemainingTime)[keys[i]] -= 1.0f;
}

void TimeManager::Start() {
    if (_timer) return;
    _timer = std::make_shared<TimerState>();
    auto state = _timer;
    // A tick still queued when the manager is gone finds null here and does nothing.
    auto self = WeakRef<TimeManager>();
    const auto every = period;
    // Fixed-rate: each period is counted from the planned time, not from when the last tick was posted.
    _timerThread = std::thread([state, self, every] {
        auto next = std::chrono::steady_clock::now() + every;
        std::unique_lock lock(state->mutex);
        // A timeout returns false and posts a tick; the stop flag returns true and ends the loop.
        // Waking at 1030 ms still leaves the next tick planned for 2000 ms.
        while (!state->wake.wait_until(lock, next, [&] { return state->stop; })) {
            next += every;
            Dispatcher::Post([self] {
                if (auto* manager = self.get()) manager->Tick();
            });
        }
    });
}

void TimeManager::OnDestroy() {
    StopTimer();
}

void TimeManager::StopTimer() {
    if (!_timer) return;
    {
        // Set under the mutex, so the thread cannot miss the wake between checking the flag and
        // going to sleep. The lock must be released before the join, because the thread needs it
        // to return from its wait.
        std::lock_guard lock(_timer->mutex);
        _timer->stop = true;
    }
    _timer->wake.notify_all();
    if (_timerThread.joinable()) _timerThread.join();
    _timer.reset();
}
