#pragma once

class SceneObject;
class ShopManager;
class PurchaseManager;

namespace StorePanel {

// The market of the build: the purchase manager on its own object under root, the store sheet
// (StoreSheet.json) over the menu, and the shop's real-money packs sold through them. Throws UiError when
// the file cannot be used.
PurchaseManager& Build(SceneObject& root, SceneObject& mainGo, ShopManager& shop);

}  // namespace StorePanel
