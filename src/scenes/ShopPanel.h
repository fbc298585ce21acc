#pragma once
#include "engine/UiScreen.h"
#include "net/Services.h"

class MainManager;
class ShopManager;

namespace ShopPanel {

// Attaches the shop to its loaded panel (ShopPanel.json, its pack slots from templates/ShopCoinObject.json
// and its skin views from templates/AssetObject.json) and wires the menu's ways into it. Throws UiError when
// a file cannot be used.
ShopManager& Build(const UiScreen& panel, MainManager& main, const Services& services);

}  // namespace ShopPanel
