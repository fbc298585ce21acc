#pragma once
#include <cstdint>
#include <functional>

#include "engine/Widgets.h"

class UiScreen;

// The confirmation shown before a skin is bought: a copy of the skin's picture, its price and the button
// that buys it.
class ShopVerifyPanel : public Behaviour {
  public:
    // Replaces the picture and the price and binds the purchase button to onClick alone.
    void Set(const SceneObject* picGo, std::int32_t price, std::function<void()> onClick);

    // Takes "PicParent", "VerifyPriceLabel", "PurchaseButton" and "ShopVerifyCloseButton" from its panel
    // (in ShopPanel.json). Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel);

  private:
    SceneObject* _picParent = nullptr;
    Label* _priceLabel = nullptr;
    Button* _purchaseButton = nullptr;
};
