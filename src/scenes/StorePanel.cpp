/*
 * Joins the shop to its ways of paying. A market purchase passes from the shop to the purchase
 * manager, which works through its backend, while web payments go to the gateway bridge and credit
 * purchases to their own function. The store sheet is wired to its buy and cancel buttons
 * separately. The shop's hook holds a plain reference to the purchase manager, so that object must
 * outlive any purchase.
 */
#include "scenes/StorePanel.h"

#include "economy/DevMarket.h"
#include "economy/PayIrBridge.h"
#include "economy/PurchaseCredit.h"
#include "economy/PurchaseManager.h"
#include "economy/StoreSheet.h"
#include "engine/UiScreen.h"
#include "engine/WindowFocus.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"

namespace StorePanel {

PurchaseManager& Build(SceneObject& root, SceneObject& mainGo, ShopManager& shop, MainManager& main) {
    UiScreen file = UiScreen::Load(mainGo, "StoreSheet.json");
    auto& sheet = file.Add<StoreSheet>("");
    sheet._productLabel = &file.Get<Label>("ProductLabel");
    sheet._priceLabel = &file.Get<Label>("SheetPriceLabel");
    file.OnClick("StoreBuyButton", [&sheet] { sheet.Buy(); });
    file.OnClick("StoreCancelButton", [&sheet] { sheet.Cancel(); });

    auto& purchases = root.AddChild("PurchaseManager").AddComponent<PurchaseManager>();
    // The purchase manager owns its backend, which is set before the shop is given a way to start
    // a purchase.
    purchases.backend = std::make_unique<DevMarket>();
    shop.marketPurchase = [&purchases](const std::string& sku, ShopManager::SucceedFn ok,
                                       ShopManager::FailFn fail) {
        purchases.Purchase(sku, std::move(ok), std::move(fail));
    };
    purchases.webPayment = [](const std::string& sku, std::int32_t price, const std::string& description) {
        PayIrBridge::Instance().Purchase(sku, price, description);
    };
    shop.creditPurchase = PurchaseCredit::Credit;
    // Back from the browser's payment page: the server may have credited the gold meanwhile.
    WindowFocus::onGained = [ref = main.WeakRef<MainManager>()] {
        // The window also regains focus for reasons unrelated to payment, and then the user record
        // is left alone.
        if (!PayIrBridge::Instance().TakePageOpened()) return;
        // The focus hook is global and can outlast the menu, hence the weak reference.
        if (auto* m = ref.get()) m->ReloadUser();
    };
    return purchases;
}

}  // namespace StorePanel
