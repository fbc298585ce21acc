#include "economy/AdvertReward.h"

#include <algorithm>
#include <cmath>

#include "economy/AdManager.h"
#include "economy/ServerAnswer.h"
#include "engine/Log.h"
#include "net/ServerManager.h"

void AdvertReward::Claim(const std::string& adId, OnClaimed onClaimed, std::function<void()> onRefused,
                         std::function<void()> onWaiting) {
    Step({adId, "", std::move(onClaimed), std::move(onRefused), std::move(onWaiting), 0});
}

void AdvertReward::Step(Pending pending) {
    auto self = WeakRef<AdvertReward>();
    if (pending.rewardToken.empty()) {
        auto* ads = AdManager::Instance();
        if (!ads) return pending.onRefused();
        const std::string adId = pending.adId;
        ads->ReportCompleted(adId, [self, pending](std::int64_t status, std::string rewardToken) mutable {
            auto* r = self.get();
            if (!r) return;
            const auto outcome = ServerAnswer::Judge(status, !rewardToken.empty());
            if (outcome == ServerAnswer::Outcome::Retry) return r->Retry(std::move(pending));
            if (outcome != ServerAnswer::Outcome::Done) {
                Log::Warning("the advert network gave no reward (" + std::to_string(status) + ")");
                return pending.onRefused();
            }
            pending.rewardToken = std::move(rewardToken);
            r->Step(std::move(pending));
        });
        return;
    }
    const std::string token = pending.rewardToken;
    ServerManager::Instance()->WatchAd(
        "watchAd", token, [self, pending](std::int64_t status, const std::string& body) mutable {
            auto* r = self.get();
            if (!r) return;
            const auto claim = Models::Parse<Models::RewardClaim>(body);
            switch (ServerAnswer::Judge(status, claim.has_value())) {
                case ServerAnswer::Outcome::Done:
                    return pending.onClaimed(*claim);
                case ServerAnswer::Outcome::Retry:
                    return r->Retry(std::move(pending));
                case ServerAnswer::Outcome::Keep:
                case ServerAnswer::Outcome::Drop:
                    Log::Warning("the server paid no reward for the advert (" + std::to_string(status) + ")");
                    return pending.onRefused();
            }
        });
}

void AdvertReward::Retry(Pending pending) {
    if (pending.tries++ == 0 && pending.onWaiting) pending.onWaiting();
    const float wait =
        std::min(LongestWaitSeconds, FirstWaitSeconds * std::pow(2.f, static_cast<float>(pending.tries - 1)));
    StartRoutine(After(wait, std::move(pending)));
}

Routine AdvertReward::After(float seconds, Pending pending) {
    co_await WaitSeconds{seconds};
    Step(std::move(pending));
}
