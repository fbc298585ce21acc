/*
 * Loads the free-gold, fortune-wheel and advert panels under one object and connects them to the
 * menu's buttons, the shop and the purchase manager. MainManager opens and closes the first two,
 * given their root objects. The handlers hold references to it and to those roots, so both must
 * live as long as a handler can fire.
 */
#include "scenes/EconomyPanels.h"

#include <functional>
#include <string>

#include "economy/AdManager.h"
#include "economy/AdvertPlayer.h"
#include "economy/AdvertReward.h"
#include "economy/PurchaseManager.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"
#include "menus/FortuneWheelManager.h"
#include "menus/FreeCoinVideoManager.h"
#include "menus/MainManager.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopManager.h"

namespace EconomyPanels {
namespace {

AdvertPlayer& WireAdvertPanel(SceneObject& mainGo) {
    UiScreen panel = UiScreen::Load(mainGo, "AdvertPanel.json");
    auto& player = panel.Add<AdvertPlayer>("");
    player.Bind(panel);
    return player;
}

void WireFreeCoinPanel(SceneObject& mainGo, const UiScreen& menu, MainManager& main,
                       const Services& services) {
    UiScreen panel = UiScreen::Load(mainGo, "FreeCoinPanel.json");
    SceneObject& panelGo = panel.root();
    panel.OnClick("FreeCoinPanelCloseButton", [&main, &panelGo] { main.CloseGo(&panelGo); });
    panel.Add<FreeCoinVideoManager>("", services).Bind(panel);
    menu.OnClick("FreeCoinButton", [&main, &panelGo] { main.ShowGo(&panelGo); });
}

// Returns the first pack view whose coin is of type FORTUNE, skipping null views and views without
// a coin. Null means there is no shop panel, no manager in it, or no such pack.
ShopCoinObject* ShopWheelView(SceneObject* shopPanel) {
    auto* shop = shopPanel ? shopPanel->GetComponentInChildren<ShopManager>(true) : nullptr;
    if (!shop) return nullptr;
    for (auto* view : shop->packs()) {
        const auto* coin = view ? view->ShopCoin() : nullptr;
        if (coin && coin->shopType == ShopType::FORTUNE) return view;
    }
    return nullptr;
}

void WireWheelPanel(SceneObject& mainGo, const UiScreen& menu, MainManager& main, const Services& services) {
    UiScreen panel = UiScreen::Load(mainGo, "FortuneWheelPanel.json");
    SceneObject& panelGo = panel.root();
    panel.OnClick("FortuneWheelPanelCloseButton", [&main, &panelGo] { main.CloseGo(&panelGo); });
    auto& wheel = panel.Add<FortuneWheelManager>("", services);
    wheel.Bind(panel);
    // The shop view is searched for on each call, so it follows whatever packs the shop holds by
    // then.
    wheel.shopObject = [&main] { return ShopWheelView(main._shopPanel); };
    wheel.purchase = [](const std::string& sku, std::function<void()> onPaid,
                        std::function<void()> onFailed) {
        // Looked up at purchase time, so a manager created after this wiring is still found.
        auto* market = PurchaseManager::Instance();
        // With no purchase manager the failure callback runs at once, so the caller still gets an
        // answer.
        if (!market) return onFailed();
        // The server holds the paid spin once it credited the purchase; the spin then spends it.
        market->Purchase(
            sku, [onPaid = std::move(onPaid)](const Models::CreditRecord&) { onPaid(); },
            std::move(onFailed));
    };
    menu.OnClick("FortuneButton", [&main, &panelGo] { main.ShowGo(&panelGo); });
    // Unlike the lookup above, this runs once: only the views in packs() at this moment get the
    // handler. It goes on each non-null view, whatever its type.
    if (auto* shop = main._shopPanel ? main._shopPanel->GetComponentInChildren<ShopManager>(true) : nullptr)
        for (auto* view : shop->packs())
            if (view) view->onFortune = [&main, &panelGo](ShopCoinObject&) { main.ShowGo(&panelGo); };
}

}  // namespace

void Build(SceneObject& root, SceneObject& mainGo, const UiScreen& menu, MainManager& main,
           const Services& services) {
    auto& adsGo = root.AddChild("AdManager");
    auto& ads = adsGo.AddComponent<AdManager>();
    adsGo.AddComponent<AdvertReward>();
    // Assigned after AddComponent has returned, so AdManager's constructor cannot rely on the key.
    ads._appKey = Settings::Current().adAppKey;
    AdManager::FreeCoinZoneID = Settings::Current().adZoneId;
    WireFreeCoinPanel(mainGo, menu, main, services);
    WireWheelPanel(mainGo, menu, main, services);
    ads._player = &WireAdvertPanel(mainGo);
}

}  // namespace EconomyPanels
