/*
 * Holds the callbacks of the sheet on show and gives up both as soon as one is used, so a second
 * click or a late OnDisable finds nothing to call.
 */
#include "economy/StoreSheet.h"

#include "engine/SceneObject.h"
#include "engine/UiScreen.h"

void StoreSheet::Open(const std::string& product, const std::string& price, std::function<void()> onBuy,
                      std::function<void()> onCancel) {
    // A sheet still open for an earlier purchase ends as cancelled, so its caller is not left waiting.
    Cancel();
    SetText(_productLabel, product);
    SetText(_priceLabel, price);
    _onBuy = std::move(onBuy);
    _onCancel = std::move(onCancel);
    gameObject().SetActive(true);
}

void StoreSheet::Buy() {
    // Both callbacks are cleared before the sheet is hidden; otherwise OnDisable would still see
    // it open and report a cancel for a purchase just confirmed.
    auto onBuy = std::move(_onBuy);
    _onBuy = nullptr;
    _onCancel = nullptr;
    gameObject().SetActive(false);
    if (onBuy) onBuy();
}

void StoreSheet::Cancel() {
    auto onCancel = std::move(_onCancel);
    _onBuy = nullptr;
    _onCancel = nullptr;
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    // Runs last, so the callback may open the sheet again.
    if (onCancel) onCancel();
}

void StoreSheet::OnDisable() {
    if (IsOpen()) Cancel();
}

void StoreSheet::Bind(const UiScreen& sheet) {
    _productLabel = &sheet.Get<Label>("ProductLabel");
    _priceLabel = &sheet.Get<Label>("SheetPriceLabel");
    sheet.OnClick("StoreBuyButton", [this] { Buy(); });
    sheet.OnClick("StoreCancelButton", [this] { Cancel(); });
}
