#pragma once
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/SceneSingleton.h"

// The countdowns of the once-per-period offers (free gold pack, fortune wheel, free-gold adverts), in
// seconds, reloaded from the server at every sign-in and counted down once a second. A value above zero
// still waits; values keep falling below zero and are never clamped.
//
// A system timer on its own thread fires every second and only posts a tick to the main-thread
// dispatcher, so every read and write of the values happens on the main thread and no lock guards them.
class TimeManager : public SceneSingleton<TimeManager> {
  public:
    TimeManager();
    ~TimeManager() override;

    float FreeVideoCoinRemainingTime() const { return _freeVideoCoinRemainingTime; }
    // The map itself: callers read and overwrite its entries.
    std::map<std::string, float>& ShopRemainingTime() { return *_shopRemainingTime; }

    // Copies the user's free-video countdown.
    void Setup();
    void SetFreeVideoRemainingTime();
    // One entry per FREE or FORTUNE offer of the shop catalogue: name -> remaining seconds.
    void SetShopRemainingTime();
    void ChangeShopRemainingTime(const std::string& shopName, float newValue);

    // One second passed (what each timer tick runs on the main thread).
    void Tick();

    void Start() override;
    void OnDestroy() override;

    // The timer's period; tests shorten it.
    std::chrono::milliseconds period{1000};

  private:
    void StopTimer();

    float _freeVideoCoinRemainingTime = 0;
    std::unique_ptr<std::map<std::string, float>> _shopRemainingTime;

    struct TimerState {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
    };
    std::shared_ptr<TimerState> _timer;
    std::thread _timerThread;
};
