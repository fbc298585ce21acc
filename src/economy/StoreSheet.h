#pragma once
#include <functional>
#include <string>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"

class UiScreen;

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

    // Takes its widgets from StoreSheet.json: "ProductLabel", "SheetPriceLabel", "StoreBuyButton",
    // "StoreCancelButton". Throws UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& sheet);

  private:
    Label* _productLabel = nullptr;
    Label* _priceLabel = nullptr;
    std::function<void()> _onBuy;
    std::function<void()> _onCancel;
};
