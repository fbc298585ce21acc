#pragma once
#include <functional>
#include <set>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneSingleton.h"
#include "net/models/Purchase.h"

// Claims the reward of an advert played to its end until the game server answers: the advert is
// reported to the network for its reward token, and the token is handed to the server; passing failures
// of either are tried again with growing waits. Exactly one of onClaimed (the server's answer) or
// onRefused follows; onWaiting runs once, at the first wait. It lives on an object that stays active,
// so a claim goes on when the panel that asked for it closes. The advert and then its token are kept in
// the purchase journal until the final answer, so a claim a kill cut short is taken up at the next start.
class AdvertReward : public SceneSingleton<AdvertReward> {
  public:
    static constexpr float FirstWaitSeconds = 1;
    static constexpr float LongestWaitSeconds = 8;

    using OnClaimed = std::function<void(const Models::RewardClaim& claim)>;
    void Claim(const std::string& adId, OnClaimed onClaimed, std::function<void()> onRefused,
               std::function<void()> onWaiting);
    // Claims again every advert an earlier run left in the journal; onClaimed follows each reward paid.
    // onDone once each has had its first answer or its first wait; those that must wait go on.
    void ClaimKept(OnClaimed onClaimed, std::function<void()> onDone);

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
    void Claimed(Pending& pending, const Models::RewardClaim& claim);
    void Refused(Pending& pending, bool keep);
    Routine After(float seconds, Pending pending);

    // The adverts whose claims run in this run.
    std::set<std::string> _claiming;
};
