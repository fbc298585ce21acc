/*
 * Runs the wheel as a cycle: Setup decides what the button does, Spin asks the server, the answer
 * moves _target, and Update eases _currentTarget towards it. _onEndRotate holds the step that
 * follows a turn: EndSpin after the outward one, which leads to the payout and the pause, and
 * EndReset after the homeward one, which leads back to Setup. _busy covers waiting on the server
 * or a purchase and _startSpine covers turning; Spin refuses to start while either is set.
 */
#include "menus/FortuneWheelManager.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "economy/CircleGrid.h"
#include "economy/FortunePrize.h"
#include "economy/GoldMath.h"
#include "economy/OfferCountdown.h"
#include "economy/TimeManager.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "menus/AnalyticsManager.h"
#include "menus/MainManager.h"
#include "menus/ParticleManager.h"
#include "menus/ShopCoinObject.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"
#include "platform/DeviceId.h"

namespace {
// The wheel's four prizes in gold, by prize number; the server accepts exactly these.
constexpr std::int32_t kWheelPrizes[] = {100, 250, 50, 500};
}  // namespace

void FortuneWheelManager::OnEnable() {
    Setup();
}

// Gives 0 when there is no TimeManager, no wheel entry, or no countdown under the entry's name.
// The lookup uses find so that asking does not add an entry to the shared map.
float FortuneWheelManager::Remaining() const {
    auto* time = TimeManager::Instance();
    if (!time || !_shopCoin) return 0;
    auto& map = time->ShopRemainingTime();
    auto it = map.find(_shopCoin->name);
    return it == map.end() ? 0 : it->second;
}

void FortuneWheelManager::SetSpinEnabled(bool enabled) {
    if (_spinButton) _spinButton->SetEnabled(enabled);
}

void FortuneWheelManager::Setup() {
    // Looked up afresh at each Setup, since the pointer refers to an element of the shared shop
    // list; the first FORTUNE entry is taken.
    _shopCoin = nullptr;
    for (const auto& coin : GameConstant::ShopCoin)
        if (coin.shopType == ShopType::FORTUNE) {
            _shopCoin = &coin;
            break;
        }
    // One eighth of a full turn, matching the eight rim labels. Turns are counted in these
    // sectors: 3 of them add 3 * pi / 4, about 2.36 radians or 135 degrees.
    _constantDistance = static_cast<float>(std::numbers::pi / 4);
    if (!_shopCoin) {
        // No wheel in the shop list: shown, but nothing to spin.
        SetFormat(_spinLabel, "ui_main_fortune_unavailable");
        SetText(_timeLabel, "");
        SetShown(_timerGo, false);
        _startTimer = false;
        _spinAction = nullptr;
        SetSpinEnabled(false);
        return;
    }
    // Setup also runs whenever the panel is enabled, possibly in the middle of a turn or a
    // request, and must not free the button then.
    if (!_startSpine && !_busy) SetSpinEnabled(true);
    const float remaining = Remaining();
    if (!OfferCountdown::Waiting(remaining)) {
        SetFormat(_spinLabel, "ui_main_fortune_spin");
        SetText(_timeLabel, "");
        SetShown(_timerGo, false);
        _startTimer = false;
        _spinAction = [this] { Spin(); };
    } else if (Models::User::Instance().paidSpins > 0) {
        // A spin already paid for: the server spends it.
        SetShown(_timerGo, true);
        _startTimer = true;
        SetText(_timeLabel, OfferCountdown::Text(remaining));
        SetFormat(_spinLabel, "ui_main_fortune_paid_spin");
        _spinAction = [this] { Spin(); };
    } else {
        SetShown(_timerGo, true);
        _startTimer = true;
        SetText(_timeLabel, OfferCountdown::Text(remaining));
        SetFormat(_spinLabel, "ui_main_fortune_purchase", {NumberFormat::Grouped(_shopCoin->price)});
        const std::string sku = _shopCoin->name;
        _spinAction = [this, sku] {
            if (!purchase) return;
            _busy = true;
            SetSpinEnabled(false);
            // The purchase may finish after the panel is gone, so its callbacks hold a weak
            // reference and do nothing in that case.
            auto self = WeakRef<FortuneWheelManager>();
            purchase(
                sku,
                [self] {
                    auto* m = self.get();
                    if (!m) return;
                    // Cleared first, because Spin returns at once while _busy is set.
                    m->_busy = false;
                    m->Spin();
                },
                [self] {
                    auto* m = self.get();
                    if (!m) return;
                    // Cleared before Setup, which enables the button again only when the wheel is
                    // neither busy nor turning.
                    m->_busy = false;
                    m->Setup();
                });
        };
    }
    if (_spinButton) {
        // Handlers would otherwise pile up, one more for each Setup. The one added here reads
        // _spinAction at the time of the tap, so it follows whichever offer was chosen last.
        _spinButton->onClick.clear();
        _spinButton->onClick.push_back([self = WeakRef<FortuneWheelManager>()] {
            if (auto* m = self.get(); m && m->_spinAction && !m->_startSpine && !m->_busy) m->_spinAction();
        });
    }
}

void FortuneWheelManager::Spin() {
    if (!_shopCoin || _startSpine || _busy || _fortuneAmount.size() < FortunePrize::PrizeCount) return;
    if (shopObject)
        if (auto* view = shopObject()) view->ClaimForce();
    // The local draw supplies the amount sent with the request, and it stays the prize only if the
    // answer names none within range.
    const std::int32_t drawn = FortunePrize::ForDraw(Random::Range(0, 100));
    SetSpinEnabled(false);
    _onEndRotate = [this] { EndSpin(); };
    _busy = true;
    const std::string name = _shopCoin->name;
    auto self = WeakRef<FortuneWheelManager>();
    _services.server->ClaimFortuneWheel(
        "fortuneWheel", DeviceId::NewUuid(), _fortuneAmount[drawn],
        [self, drawn, name](Models::RewardClaim claim) {
            auto* m = self.get();
            if (!m) return;
            m->_busy = false;
            // The range check matters because k indexes _fortuneAmount. A claim with prize 3 and
            // amount -1 wins _fortuneAmount[3], which is 500; a claim that states an amount of 0
            // or more wins that amount, whatever the table says.
            const bool named = claim.prize >= 0 && claim.prize < FortunePrize::PrizeCount;
            const std::int32_t k = named ? claim.prize : drawn;
            m->_chooseGift = k;
            m->t = FortunePrize::OutwardSectors(k);
            const std::int32_t amount = claim.amount >= 0 ? claim.amount : m->_fortuneAmount[k];
            m->_prizeAmount = amount;
            m->_goldAfter = claim.gold;
            if (claim.paidSpins >= 0) Models::User::Instance().paidSpins = claim.paidSpins;
            if (auto* time = TimeManager::Instance())
                time->ChangeShopRemainingTime(name, static_cast<float>(claim.value));
            m->_startTimer = true;
            // Added to the previous target and not to the current angle, so the small gap left
            // when a turn stops early does not build up over many spins.
            m->_target += m->_constantDistance * static_cast<float>(m->t);
            m->_startSpine = true;
            AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Source, "coin", amount, "fortune",
                                               "fortune coin");
        },
        [self] {
            if (auto* m = self.get()) {
                // The wheel has not moved and _spinAction is unchanged, so another tap simply
                // tries again.
                m->_busy = false;
                m->SetSpinEnabled(true);
            }
        });
}

void FortuneWheelManager::Update(float dt) {
    if (_startSpine) {
        // Each frame covers a share of the distance left, which makes the wheel slow down as it
        // nears the target. At speed 0.8 a frame of 0.05 s covers 4% of it; the cap at 1 keeps a
        // frame longer than 1.25 s from overshooting.
        const float fraction = std::min(1.f, dt * _speed);
        _currentTarget += (_target - _currentTarget) * fraction;
        if (_wheelGrid) _wheelGrid->SetDistance(_currentTarget);
        if (_backPanel)
            _backPanel->transform.localRotation = static_cast<float>(_currentTarget * 180 / std::numbers::pi);
        if (std::fabs(_currentTarget - _target) < StopRadians) {
            Log::Debug("wheel stopped at " + std::to_string(_currentTarget * 180 / std::numbers::pi) +
                       " degrees");
            // Called through a copy, because EndSpin and EndReset clear _onEndRotate while they
            // run and would otherwise destroy the function being executed.
            if (auto end = _onEndRotate) end();
        }
    }
    if (_startTimer) {
        const float remaining = Remaining();
        if (OfferCountdown::Waiting(remaining)) {
            SetText(_timeLabel, OfferCountdown::Text(remaining));
        } else {
            SetShown(_timerGo, false);
            SetText(_timeLabel, "");
            _startTimer = false;
        }
    }
}

void FortuneWheelManager::EndSpin() {
    _startSpine = false;
    _onEndRotate = nullptr;
    StartRoutine(ResetDelay());
}

Routine FortuneWheelManager::ResetDelay() {
    const std::int32_t amount = _prizeAmount;
    // The server's balance wins when it was given. With _goldAfter at -1 the prize is added to the
    // gold known locally instead.
    if (auto* main = MainManager::Instance())
        main->SetGold(_goldAfter >= 0 ? _goldAfter : AddGold(Models::User::Instance().gold, amount));
    if (auto* particles = ParticleManager::Instance())
        particles->SetCoin(gameObject().WorldPosition(), amount);
    co_await WaitSeconds{PauseSeconds};
    ResetSpine();
}

void FortuneWheelManager::ResetSpine() {
    _onEndRotate = [this] { EndReset(); };
    // Depends on _chooseGift still being the prize of the outward turn, as the way home is worked
    // out from where that turn stopped.
    t = FortunePrize::HomeSectors(_chooseGift);
    _target += _constantDistance * static_cast<float>(t);
    _startSpine = true;
}

void FortuneWheelManager::EndReset() {
    _startSpine = false;
    _onEndRotate = nullptr;
    // Comes before Setup so that Setup has the last word: it disables the button again if the shop
    // list no longer has a wheel entry.
    SetSpinEnabled(true);
    Setup();
}

void FortuneWheelManager::Bind(const UiScreen& panel) {
    // Until this table is filled, Spin sees too few prizes and returns without asking the server.
    _fortuneAmount.assign(std::begin(kWheelPrizes), std::end(kWheelPrizes));
    _backPanel = &panel.Object("BackPanel");
    _wheelGrid = &panel.Add<CircleGrid>("WheelGrid");
    _wheelGrid->RefScale = _backPanel;
    // Eight rim places share four prizes, so OfRimItem translates a place into the prize number
    // that indexes the table.
    for (int i = 0; i < 8; ++i)
        panel.Get<Label>("WheelGrid/Rim" + std::to_string(i)).text =
            NumberFormat::Whole(kWheelPrizes[FortunePrize::OfRimItem(i)]);
    _spinButton = &panel.Get<Button>("SpinButton");
    _spinLabel = &panel.Get<Label>("SpinButton/SpinLabel");
    _timerGo = &panel.Object("TimerGo");
    _timeLabel = &panel.Get<Label>("TimerGo/TimeLabel");
}
