/*
 * Pays gold for watched adverts. A tap goes from OnClick to the first unclaimed reward, then
 * through requesting and showing an ad to AddGold, which claims the reward and updates the
 * balance, the countdown and the slot. Meanwhile Update polls the countdown and reopens the slots
 * when it ends. _busy spans the ad and the claim, so that one reward is handled at a time.
 */
#include "menus/FreeCoinVideoManager.h"

#include <algorithm>
#include <string>

#include "economy/AdManager.h"
#include "economy/AdvertReward.h"
#include "economy/GoldMath.h"
#include "economy/OfferCountdown.h"
#include "economy/TimeManager.h"
#include "engine/DialogBox.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "menus/AnalyticsManager.h"
#include "menus/MainManager.h"
#include "menus/ParticleManager.h"
#include "net/ServerManager.h"

namespace {

// Without a TimeManager this reads as 0 seconds left.
float Remaining() {
    auto* time = TimeManager::Instance();
    return time ? time->FreeVideoCoinRemainingTime() : 0.f;
}

void ShowLoading(bool shown) {
    auto* dialog = DialogBox::Instance();
    if (!dialog) return;
    if (shown)
        dialog->ShowLoading();
    else
        dialog->CloseLoading();
}

}  // namespace

void FreeCoinVideoManager::Start() {
    if (OfferCountdown::Waiting(Remaining())) {
        _startTimer = true;
    } else {
        SetText(_timeLabel, "");
        SetShown(_timerGo, false);
    }
    Set();
}

void FreeCoinVideoManager::Set() {
    const auto& list = Models::User::Instance().freeCoinVideoList.freeCoinVideos;
    // Rewards beyond the panel's slots are only logged: with five rewards and three slots the
    // first three are shown. In the opposite case the spare slots hide themselves.
    if (list.size() > _freeCoins.size())
        Log::Warning("free-gold list has " + std::to_string(list.size()) + " rewards, the panel shows " +
                     std::to_string(_freeCoins.size()));
    for (std::size_t i = 0; i < _freeCoins.size(); ++i) _freeCoins[i]->Set(i);
}

void FreeCoinVideoManager::Update(float) {
    ShowWatch();
    if (!_startTimer) return;
    const float remaining = Remaining();
    if (OfferCountdown::Waiting(remaining)) {
        SetText(_timeLabel, OfferCountdown::Text(remaining));
        return;
    }
    // Dropped here so that the slots are reopened once per countdown and not on every later frame.
    _startTimer = false;
    SetText(_timeLabel, "");
    SetShown(_timerGo, false);
    for (auto* view : _freeCoins) view->DeClaim();
}

void FreeCoinVideoManager::ShowWatch() {
    // A slot without a record does not count as open, so an empty reward list leaves the button
    // disabled.
    const bool open = std::any_of(_freeCoins.begin(), _freeCoins.end(), [](Views::FreeCoinVideo* v) {
        const auto* record = v->Record();
        return record && !record->isClaim;
    });
    if (_watchButton) _watchButton->SetEnabled(open);
    if (!_watchLabel) return;
    const float remaining = Remaining();
    if (!open && _startTimer && OfferCountdown::Waiting(remaining))
        _watchLabel->SetFormat("ui_free_coin_next", {OfferCountdown::Text(remaining)});
    else if (_watchLabel->key != "ui_free_coin_watch")
        _watchLabel->SetKey("ui_free_coin_watch");
}

void FreeCoinVideoManager::OnClick() {
    if (_busy) return;
    // Slots are tried in panel order, so rewards are earned from the first to the last.
    auto open = std::find_if(_freeCoins.begin(), _freeCoins.end(), [](Views::FreeCoinVideo* v) {
        const auto* record = v->Record();
        return record && !record->isClaim;
    });
    auto* ads = AdManager::Instance();
    if (open == _freeCoins.end() || !ads) return;
    _busy = true;
    ShowLoading(true);
    auto self = WeakRef<FreeCoinVideoManager>();
    // Taken now, so the gold goes to the slot chosen at the tap. Both references are weak because
    // the panel may be gone before the ad ends.
    auto view = (*open)->WeakRef<Views::FreeCoinVideo>();
    ads->RequestAd(
        AdManager::FreeCoinZoneID,
        [self, view](Advert ad) {
            auto* ads = AdManager::Instance();
            if (!ads) return;
            ads->ShowAd(ad, [self, view](AdFinishResult result) {
                ShowLoading(false);
                Log::Debug("AD RESULT : " + result.ToJson());
                auto* m = self.get();
                if (!m) return;
                // The ad is over, so the flag falls even if it was not watched to the end; AddGold
                // raises it again for the claim.
                m->_busy = false;
                if (result.completed)
                    if (auto* v = view.get()) m->AddGold(*v, result.adId);
            });
        },
        [self](std::string text) {
            ShowLoading(false);
            AnalyticsManager::NewErrorEvent("critical", "ad: " + text);
            if (auto* m = self.get()) m->_busy = false;
        });
}

void FreeCoinVideoManager::AddGold(Views::FreeCoinVideo& view, const std::string& adId) {
    Log::Debug("ADD GOLD");
    auto* reward = AdvertReward::Instance();
    if (!reward) return;
    ShowLoading(true);
    // Stays set until the claim succeeds or fails, even after the loading sign is taken away for a
    // claim that goes on in the background. Further taps are ignored until then.
    _busy = true;
    auto self = WeakRef<FreeCoinVideoManager>();
    auto viewRef = view.WeakRef<Views::FreeCoinVideo>();
    reward->Claim(
        adId,
        [self, viewRef](const Models::RewardClaim& claim) {
            ShowLoading(false);
            auto* m = self.get();
            auto* v = viewRef.get();
            if (m) m->_busy = false;
            const Models::FreeCoinVideo* record = v ? v->Record() : nullptr;
            // The server's amount comes first, then the record's own, then 0 if the slot is gone.
            // A claim with amount -1 on a record of 30 pays 30.
            const std::int32_t amount = claim.amount >= 0 ? claim.amount : record ? record->amount : 0;
            // Done before the check for a vanished panel, so the balance is updated even when
            // there is no slot left to mark. The leading :: is needed because the plain name would
            // find this class's own AddGold.
            if (auto* main = MainManager::Instance())
                main->SetGold(claim.gold >= 0 ? claim.gold
                                              : ::AddGold(Models::User::Instance().gold, amount));
            if (!m || !v || !record) return;
            if (auto* particles = ParticleManager::Instance())
                particles->SetCoin(v->gameObject().WorldPosition(), amount);
            auto& list = Models::User::Instance().freeCoinVideoList;
            // Has to be worked out before v->Claim() marks this record, or it would always be
            // false. Only the first claim of a round starts the countdown: with one of three
            // rewards already claimed, the second leaves it running as it is.
            const bool first = std::none_of(list.freeCoinVideos.begin(), list.freeCoinVideos.end(),
                                            [](const Models::FreeCoinVideo& r) { return r.isClaim; });
            if (first) {
                list.remainingTime = static_cast<float>(claim.value);
                if (auto* time = TimeManager::Instance()) time->Setup();
                m->_startTimer = true;
                // The panel may have opened with no countdown running; show the one that starts now.
                SetShown(m->_timerGo, true);
                AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Source, "coin", amount, "ad",
                                                   "free coin ad");
            }
            v->Claim();
        },
        [self] {
            // The record stays unclaimed, so the next tap offers the same reward again.
            ShowLoading(false);
            if (auto* m = self.get()) m->_busy = false;
        },
        // The claim goes on in the background; the game is not held up meanwhile.
        [] { ShowLoading(false); });
}

void FreeCoinVideoManager::Bind(const UiScreen& panel) {
    // The order of these names fixes which reward each slot shows, since Set passes a slot's
    // position as its index.
    for (const char* name : {"FreeCoin0", "FreeCoin1", "FreeCoin2"}) {
        const std::string path = std::string("FreeCoins/") + name;
        auto& view = panel.Add<Views::FreeCoinVideo>(path);
        // The slot is wrapped as a screen of its own, so its widget paths are relative to it,
        // while the panel's file name is kept for error messages.
        view.Bind(UiScreen(panel.Object(path), panel.file()));
        _freeCoins.push_back(&view);
    }
    _timerGo = &panel.Object("TimerGo");
    _timeLabel = &panel.Get<Label>("TimerGo/TimeLabel");
    _watchButton = &panel.OnClick("WatchButton", [this] { OnClick(); });
    _watchLabel = &panel.Get<Label>("WatchButton/WatchLabel");
}
