#pragma once
#include <functional>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneSingleton.h"
#include "net/models/Purchase.h"

// Claims the reward of an advert played to its end until the game server answers: the advert is
// reported to the network for its reward token, and the token is handed to the server; passing failures
// of either are tried again with growing waits. Exactly one of onClaimed (the server's answer) or
// onRefused follows; onWaiting runs once, at the first wait. It lives on an object that stays active,
// so a claim goes on when the panel that asked for it closes.
class AdvertReward : public SceneSingleton<AdvertReward> {
  public:
    static constexpr float FirstWaitSeconds = 1;
    static constexpr float LongestWaitSeconds = 8;

    using OnClaimed = std::function<void(const Models::RewardClaim& claim)>;
    void Claim(const std::string& adId, OnClaimed onClaimed, std::function<void()> onRefused,
               std::function<void()> onWaiting);

  private:
    struct Pending {
        std::string adId;
        std::string rewardToken;
        OnClaimed onClaimed;
        std::function<void()> onRefused;
        std::function<void()> onWaiting;
        int tries = 0;
    };
    void Step(Pending pending);
    void Retry(Pending pending);
    Routine After(float seconds, Pending pending);
};
