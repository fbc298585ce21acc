#pragma once
#include <cstddef>
#include <functional>

#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"

class UiScreen;

// One gold-pack slot of the shop. The record it shows is the entry of GameConstant::ShopCoin at its
// index, so a claim marked here is seen by every reader of the list. A tap claims the free pack, buys a
// real-money pack through onPurchase, or opens the wheel through onFortune.
class ShopCoinObject : public Behaviour {
  public:
    // The free pack's countdown entry.
    static constexpr const char* FreeCoinKey = "free_coin";

    // The free pack's claim goes to services.server under services.dialog's loading notice.
    explicit ShopCoinObject(Services services) : _services(services) {}

    void Set(std::size_t index);
    // Re-reads the record at the same index.
    void Set();
    void ClaimFreeCoin();
    // Shows the claimed marker only; the wheel calls it when it spins.
    void ClaimForce();
    Models::ShopCoin* ShopCoin() const;
    bool Counting() const { return _startTime; }

    void Update(float dt) override;
    void OnClick() override;

    std::function<void(ShopCoinObject&)> onPurchase;
    std::function<void(ShopCoinObject&)> onFortune;

    // Takes "AmountLabel", "PriceLabel", "PicSprite", "ClaimGo" and "InfoGo" from its slot of the shop's
    // gold page (ShopPanel.json). Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& slot);

  private:
    Services _services;
    Label* _amountLabel = nullptr;
    Label* _priceLabel = nullptr;
    Sprite* _picSprite = nullptr;
    SceneObject* _claimGo = nullptr;
    SceneObject* _infoGo = nullptr;
    void ShowWheelPrice(const Models::ShopCoin& coin);

    std::size_t _index = 0;
    bool _bound = false;
    bool _startTime = false;
};
