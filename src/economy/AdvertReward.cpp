/*
 * Carries a watched advert through two stages, first obtaining a reward token from the network and
 * then handing that token to the game server. Step picks the stage by whether the token is empty,
 * and its answers lead to Claimed, Refused or Retry, the last of which comes back to Step after a
 * wait. The journal and _claiming are updated together with these moves, so an unfinished claim
 * can be resumed but is not started twice by ClaimKept.
 */
#include "economy/AdvertReward.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "economy/AdManager.h"
#include "economy/PurchaseJournal.h"
#include "economy/ServerAnswer.h"
#include "engine/Log.h"
#include "net/ServerManager.h"

void AdvertReward::Claim(const std::string& adId, OnClaimed onClaimed, std::function<void()> onRefused,
                         std::function<void()> onWaiting) {
    // Written before the network is asked, so a run that ends during the request still leaves the
    // advert for ClaimKept. A failed write does not stop the claim.
    if (!PurchaseJournal::RecordAdvert({adId, ""}))
        Log::Warning("the advert's reward is claimed for this run only: the journal could not be written");
    _claiming.insert(adId);
    Step({adId, "", std::move(onClaimed), std::move(onRefused), std::move(onWaiting), 0});
}

void AdvertReward::ClaimKept(OnClaimed onClaimed, std::function<void()> onDone) {
    std::vector<PurchaseJournal::Advert> kept;
    for (auto& advert : PurchaseJournal::Adverts())
        if (!_claiming.count(advert.adId)) kept.push_back(std::move(advert));
    if (kept.empty()) {
        if (onDone) onDone();
        return;
    }
    // Each claim calls its own share once, at whichever of its callbacks comes first.
    auto left = std::make_shared<std::size_t>(kept.size());
    // The counter starts at the full number before any Step runs, so an answer that comes at once
    // cannot bring it to 0 while other adverts are still to be started.
    for (const auto& advert : kept) {
        auto first = std::make_shared<bool>(true);
        auto once = [left, first, onDone] {
            // One advert can call this twice, for instance at its first wait and again when it is
            // paid; only the first call lowers the counter.
            if (!std::exchange(*first, false)) return;
            if (--*left == 0 && onDone) onDone();
        };
        _claiming.insert(advert.adId);
        Step({advert.adId, advert.rewardToken,
              [onClaimed, once](const Models::RewardClaim& claim) {
                  if (onClaimed) onClaimed(claim);
                  once();
              },
              once, once, 0});
    }
}

void AdvertReward::Step(Pending pending) {
    auto self = WeakRef<AdvertReward>();
    if (pending.rewardToken.empty()) {
        auto* ads = AdManager::Instance();
        // With no way to reach the network nothing has been decided about the reward, so the
        // advert stays in the journal.
        if (!ads) return Refused(pending, true);
        const std::string adId = pending.adId;
        ads->ReportCompleted(adId, [self, pending](std::int64_t status, std::string rewardToken) mutable {
            auto* r = self.get();
            if (!r) return;
            const auto outcome = ServerAnswer::Judge(status, !rewardToken.empty());
            if (outcome == ServerAnswer::Outcome::Retry) return r->Retry(std::move(pending));
            if (outcome != ServerAnswer::Outcome::Done) {
                Log::Warning("the advert network gave no reward (" + std::to_string(status) + ")");
                return r->Refused(pending, outcome == ServerAnswer::Outcome::Keep);
            }
            pending.rewardToken = std::move(rewardToken);
            // The token is stored before it is spent, so a later run goes straight to the server
            // stage instead of reporting the advert again.
            if (!PurchaseJournal::RecordAdvert({pending.adId, pending.rewardToken}))
                Log::Warning("the advert's reward token is kept for this run only");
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
            // Judge also learns whether the body could be read, as the claim is dereferenced only
            // on Done.
            const auto outcome = ServerAnswer::Judge(status, claim.has_value());
            if (outcome == ServerAnswer::Outcome::Done) return r->Claimed(pending, *claim);
            if (outcome == ServerAnswer::Outcome::Retry) return r->Retry(std::move(pending));
            Log::Warning("the server paid no reward for the advert (" + std::to_string(status) + ")");
            r->Refused(pending, outcome == ServerAnswer::Outcome::Keep);
        });
}

void AdvertReward::Claimed(Pending& pending, const Models::RewardClaim& claim) {
    PurchaseJournal::RemoveAdvert(pending.adId);
    _claiming.erase(pending.adId);
    pending.onClaimed(claim);
}

// keep: the refusal may be a mistake on our side; the advert stays for a later start.
void AdvertReward::Refused(Pending& pending, bool keep) {
    if (!keep) PurchaseJournal::RemoveAdvert(pending.adId);
    // Leaving the set even when the advert is kept lets a later ClaimKept pick it up again.
    _claiming.erase(pending.adId);
    pending.onRefused();
}

void AdvertReward::Retry(Pending pending) {
    if (pending.tries++ == 0 && pending.onWaiting) pending.onWaiting();
    // The wait doubles from 1 second up to the limit: 1, 2, 4, 8, then 8 each time. The count is
    // not reset between the two stages, so the server stage goes on from the wait the network
    // stage reached.
    const float wait =
        std::min(LongestWaitSeconds, FirstWaitSeconds * std::pow(2.f, static_cast<float>(pending.tries - 1)));
    StartRoutine(After(wait, std::move(pending)));
}

// Pending is taken by value so that it lives in the coroutine while it waits; a reference would
// dangle once Retry returns.
Routine AdvertReward::After(float seconds, Pending pending) {
    co_await WaitSeconds{seconds};
    Step(std::move(pending));
}
