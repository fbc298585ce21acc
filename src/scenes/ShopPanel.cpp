/*
 * Attaches ShopManager to its panel, gives it a factory for asset rows, and links it with
 * MainManager both ways.
 */
#include "scenes/ShopPanel.h"

#include "menus/AssetObject.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"

namespace ShopPanel {

ShopManager& Build(const UiScreen& panel, MainManager& main, const Services& services) {
    auto& shop = panel.Add<ShopManager>("", services);
    UiScreen::Template("templates/AssetObject.json");
    shop.Bind(panel, [](SceneObject& parent) -> SceneObject& {
        UiScreen row = UiScreen::Clone(parent, "templates/AssetObject.json");
        row.Add<AssetObject>("").Bind(row);
        return row.root();
    });
    // The shop opens panels through MainManager, and MainManager reaches the coin page through the
    // shop; both handlers hold references.
    shop.showPanel = [&main](SceneObject* go) { main.ShowGo(go); };
    main.showShopCoin = [&shop] { shop.ShowCoin(); };
    return shop;
}

}  // namespace ShopPanel
