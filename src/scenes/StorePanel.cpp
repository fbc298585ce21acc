/*
 * Sets up buying: the store sheet, a PurchaseManager with its market backend, and the shop's two
 * ways to pay. Market purchases go from the shop through PurchaseManager and web payments through
 * PayIrBridge, while credits reported by PurchaseManager update the user and the header.
 */
#include "scenes/StorePanel.h"

#include "economy/DevMarket.h"
#include "economy/PayIrBridge.h"
#include "economy/PurchaseManager.h"
#include "economy/StoreSheet.h"
#include "engine/UiScreen.h"
#include "engine/WindowFocus.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"

namespace StorePanel {

PurchaseManager& Build(SceneObject& root, SceneObject& mainGo, ShopManager& shop, MainManager& main,
                       const Services& services) {
    UiScreen file = UiScreen::Load(mainGo, "StoreSheet.json");
    file.Add<StoreSheet>("").Bind(file);

    auto& purchases = root.AddChild("PurchaseManager").AddComponent<PurchaseManager>(services);
    // The server is dereferenced here, so services must already hold one, as Scenes::ForScene
    // provides.
    purchases.backend = std::make_unique<DevMarket>(*services.server);
    shop.marketPurchase = [&purchases](const std::string& sku, PurchaseManager::CreditedFn ok,
                                       PurchaseManager::FailFn fail) {
        purchases.Purchase(sku, std::move(ok), std::move(fail));
    };
    purchases.webPayment = [](const std::string& sku, std::int32_t price, const std::string& description,
                              PurchaseManager::CreditedFn ok, PurchaseManager::FailFn fail) {
        PayIrBridge::Instance().Purchase(sku, price, description, std::move(ok), std::move(fail));
    };
    // The header shows what the server credited, and the wheel the paid spins it holds.
    purchases.onAnyCredited = [ref = main.WeakRef<MainManager>()](const Models::CreditRecord& credited) {
        // A negative value leaves that count alone: paidSpins -1 with gold 500 only sets the
        // header to 500. Zero is a real value and is applied. The spins are stored even when
        // MainManager is gone.
        if (credited.paidSpins >= 0) Models::User::Instance().paidSpins = credited.paidSpins;
        if (auto* m = ref.get(); m && credited.gold >= 0) m->SetGold(credited.gold);
    };
    // Back from the browser's payment page: the server is asked how the payment ended.
    WindowFocus::onGained = [] { PayIrBridge::Instance().OnFocusGained(); };
    return purchases;
}

}  // namespace StorePanel
