#pragma once

class SceneObject;
class MainManager;
class ShopManager;
class PurchaseManager;
struct Services;

namespace StorePanel {

// The market of the build: the purchase manager on its own object under root, the store sheet
// (StoreSheet.json) over the menu, the web gateway, and the shop's real-money packs sold through them; the
// user record is read again when the window is back in front after a payment page. Throws UiError when
// the file cannot be used.
PurchaseManager& Build(SceneObject& root, SceneObject& mainGo, ShopManager& shop, MainManager& main,
                       const Services& services);

}  // namespace StorePanel
