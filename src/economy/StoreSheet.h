#pragma once
#include <functional>
#include <string>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"

// The purchase sheet a market's app draws over the game: the product, its price, Buy and Cancel. Exactly
// one of the two callbacks follows each Open; closing the sheet any other way counts as Cancel.
class StoreSheet : public SceneSingleton<StoreSheet> {
  public:
    void Open(const std::string& product, const std::string& price, std::function<void()> onBuy,
              std::function<void()> onCancel);
    void Buy();
    void Cancel();
    bool IsOpen() const { return static_cast<bool>(_onBuy) || static_cast<bool>(_onCancel); }

    void OnDisable() override;

    // Scene wiring.
    Label* _productLabel = nullptr;
    Label* _priceLabel = nullptr;

  private:
    std::function<void()> _onBuy;
    std::function<void()> _onCancel;
};
