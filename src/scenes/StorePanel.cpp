#include "scenes/StorePanel.h"

#include "economy/DevMarket.h"
#include "economy/PurchaseCredit.h"
#include "economy/PurchaseManager.h"
#include "economy/StoreSheet.h"
#include "engine/UiScreen.h"
#include "menus/ShopManager.h"

namespace StorePanel {

PurchaseManager& Build(SceneObject& root, SceneObject& mainGo, ShopManager& shop) {
    UiScreen file = UiScreen::Load(mainGo, "StoreSheet.json");
    auto& sheet = file.Add<StoreSheet>("");
    sheet._productLabel = &file.Get<Label>("ProductLabel");
    sheet._priceLabel = &file.Get<Label>("SheetPriceLabel");
    file.OnClick("StoreBuyButton", [&sheet] { sheet.Buy(); });
    file.OnClick("StoreCancelButton", [&sheet] { sheet.Cancel(); });

    auto& purchases = root.AddChild("PurchaseManager").AddComponent<PurchaseManager>();
    purchases.backend = std::make_unique<DevMarket>();
    shop.marketPurchase = [&purchases](const std::string& sku, ShopManager::SucceedFn ok,
                                       ShopManager::FailFn fail) {
        purchases.Purchase(sku, std::move(ok), std::move(fail));
    };
    shop.creditPurchase = PurchaseCredit::Credit;
    return purchases;
}

}  // namespace StorePanel
