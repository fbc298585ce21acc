/*
 * Draws a shop slot from its pack record and runs the countdown that follows a claim. Set() picks
 * the texts by pack type and copies the record's hasPurchased into _startTime. While that is true,
 * Update() writes the time left over the price; when the time is up it clears the mark and calls
 * Set() again. A claim goes the other way: the server's answer marks the record and sets the
 * countdown, then Set() redraws the slot.
 */
#include "menus/ShopCoinObject.h"

#include "engine/SceneObject.h"

#include "economy/GoldMath.h"
#include "economy/OfferCountdown.h"
#include "economy/TimeManager.h"
#include "economy/UnixTimeStamp.h"
#include "engine/DialogBox.h"
#include "engine/NumberFormat.h"
#include "engine/UiScreen.h"
#include "menus/AnalyticsManager.h"
#include "menus/MainManager.h"
#include "menus/ParticleManager.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"
#include "platform/DeviceId.h"

namespace {

// The countdown of an offer; an offer without an entry counts as not waiting.
float Remaining(const std::string& name) {
    auto* time = TimeManager::Instance();
    if (!time) return 0;
    auto& map = time->ShopRemainingTime();
    auto it = map.find(name);
    return it == map.end() ? 0 : it->second;
}

}  // namespace

// Null until Set(index) has run, or when the list is too short for the index, so callers must
// check. The pointer leads into the shared list: look it up again rather than keep it.
Models::ShopCoin* ShopCoinObject::ShopCoin() const {
    if (!_bound || _index >= GameConstant::ShopCoin.size()) return nullptr;
    return &GameConstant::ShopCoin[_index];
}

void ShopCoinObject::Set(std::size_t index) {
    _index = index;
    _bound = true;
    Set();
}

void ShopCoinObject::Set() {
    const Models::ShopCoin* coin = ShopCoin();
    if (!coin) return;
    switch (coin->shopType) {
        case ShopType::DEFAULT:
            SetFormat(_amountLabel, "ui_main_shop_coin_amount", {NumberFormat::Grouped(coin->amount)});
            SetFormat(_priceLabel, "ui_main_shop_coin_price", {NumberFormat::Grouped(coin->price)});
            break;
        case ShopType::FREE:
            SetFormat(_amountLabel, "ui_main_shop_coin_amount", {NumberFormat::Grouped(coin->amount)});
            SetFormat(_priceLabel, "ui_main_shop_free");
            break;
        case ShopType::FORTUNE:
            SetFormat(_amountLabel, "ui_fortune_wheel");
            ShowWheelPrice(*coin);
            break;
    }
    if (_picSprite) _picSprite->spriteName = coin->shopType == ShopType::FORTUNE ? "Wheel" : "Coin";
    SetShown(_claimGo, coin->hasPurchased);
    SetShown(_infoGo, !coin->hasPurchased);
    _startTime = coin->hasPurchased;
}

void ShopCoinObject::Update(float) {
    if (!_startTime) return;
    Models::ShopCoin* coin = ShopCoin();
    if (!coin) return;
    // Looked up by the record's name, while a claim writes the FreeCoinKey entry: the free pack's
    // record needs that name for its countdown to be found here.
    const float remaining = Remaining(coin->name);
    if (remaining > 0) {
        SetText(_priceLabel, UnixTimeStamp::SecondToStringDate(static_cast<std::int32_t>(remaining)));
        return;
    }
    // The mark goes first: Set() takes _startTime from it and would start the countdown again if
    // it were still true.
    coin->hasPurchased = false;
    _startTime = false;
    Set();
}

void ShopCoinObject::OnClick() {
    const Models::ShopCoin* coin = ShopCoin();
    if (!coin) return;
    switch (coin->shopType) {
        case ShopType::FREE:
            ClaimFreeCoin();
            break;
        case ShopType::DEFAULT:
            if (onPurchase) onPurchase(*this);
            break;
        case ShopType::FORTUNE:
            if (onFortune) onFortune(*this);
            break;
    }
}

void ShopCoinObject::ClaimFreeCoin() {
    // A claim needs a countdown below zero. 0 is refused, and that is also what Remaining() gives
    // when the entry or the TimeManager is missing.
    if (!(Remaining(FreeCoinKey) < 0)) return;
    DialogBox* dialog = _services.dialog;
    if (dialog) dialog->ShowLoading();
    auto self = WeakRef<ShopCoinObject>();
    _services.server->ClaimFreeCoin(
        "freeCoin", DeviceId::NewUuid(),
        [self, dialog](Models::Config config) {
            auto* view = self.get();
            // Closed before the slot is checked, so the notice goes away even if the slot is gone.
            if (dialog) dialog->CloseLoading();
            if (!view) return;
            Models::ShopCoin* coin = view->ShopCoin();
            if (!coin) return;
            SetShown(view->_infoGo, false);
            const std::int32_t amount = coin->amount;
            if (auto* main = MainManager::Instance())
                main->SetGold(AddGold(Models::User::Instance().gold, amount));
            // The mark and the new countdown must both be in place before the next Update(): with
            // the mark alone, a remaining time of 0 or less would clear it again.
            coin->hasPurchased = true;
            if (auto* time = TimeManager::Instance())
                time->ChangeShopRemainingTime(FreeCoinKey, static_cast<float>(config.value));
            view->Set();
            if (auto* particles = ParticleManager::Instance())
                particles->SetCoin(view->gameObject().WorldPosition(), amount);
            AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Source, "coin", amount, "free",
                                               "free coin");
        },
        [dialog] {
            if (dialog) dialog->CloseLoading();
        });
}

// Leaves the record and _startTime alone, so the next Set() draws the slot from the record again.
void ShopCoinObject::ClaimForce() {
    SetShown(_claimGo, true);
    SetShown(_infoGo, false);
    if (const Models::ShopCoin* coin = ShopCoin(); coin && coin->shopType == ShopType::FORTUNE)
        SetFormat(_priceLabel, "ui_main_shop_coin_price", {NumberFormat::Grouped(coin->price)});
}

// Either sign of a used spin is enough to show the price. When hasPurchased is set, Update() then
// writes the time left over it.
void ShopCoinObject::ShowWheelPrice(const Models::ShopCoin& coin) {
    // While the free spin waits, a spin is bought.
    if (coin.hasPurchased || OfferCountdown::Waiting(Remaining(coin.name)))
        SetFormat(_priceLabel, "ui_main_shop_coin_price", {NumberFormat::Grouped(coin.price)});
    else
        SetFormat(_priceLabel, "ui_main_fortune_spin");
}

void ShopCoinObject::Bind(const UiScreen& slot) {
    _amountLabel = &slot.Get<Label>("AmountLabel");
    _priceLabel = &slot.Get<Label>("PriceLabel");
    _picSprite = &slot.Get<Sprite>("PicSprite");
    _claimGo = &slot.Object("ClaimGo");
    _infoGo = &slot.Object("InfoGo");
}
