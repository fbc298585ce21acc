#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/SceneSingleton.h"
#include "engine/TabStrip.h"
#include "net/models/Purchase.h"

class AssetObject;
class ShopCoinObject;
class ShopVerifyPanel;

// The shop panel: gold packs (tab 0), pawn skins (tab 1), wall skins (tab 2) and the avatar editor's page
// (tab 3). Every action goes to the server first; the local player record changes only once it agreed.
class ShopManager : public SceneSingleton<ShopManager> {
  public:
    using CreditedFn = std::function<void(const Models::CreditRecord& credited)>;
    using FailFn = std::function<void()>;
    // Sells a product for money; exactly one of the callbacks follows: the server's credit, or a failure.
    using MarketPurchase = std::function<void(const std::string& sku, CreditedFn, FailFn)>;

    static constexpr int CoinTab = 0, PieceTab = 1, WallTab = 2, AvatarTab = 3;

    void Start() override;

    void ShowCoin() { Show(CoinTab); }
    void ShowPiece() { Show(PieceTab); }
    void ShowWall() { Show(WallTab); }
    void ShowAvatar() { Show(AvatarTab); }
    void ShowTab(int index);
    void JustSelectCoin() { ShowTab(CoinTab); }

    void Purchase(ShopCoinObject& view);
    void Set();
    void SetupAssets();
    static void SortByPurchase();

    MarketPurchase marketPurchase;
    // Opens the shop's panel (the menu's own way of showing a panel).
    std::function<void(SceneObject*)> showPanel;

    // Scene wiring.
    SceneObject* _shopPanel = nullptr;
    std::vector<ShopCoinObject*> _shopObjects;
    Prefab _assetObject;
    SceneObject* _pieceParent = nullptr;
    SceneObject* _wallParent = nullptr;
    TabStrip* _tabManager = nullptr;
    ShopVerifyPanel* _shopVerifyPanel = nullptr;

  private:
    void Show(int tab);
    void OnAssetTap(AssetObject& view, SceneObject& parent);
    void ConfirmPurchase(AssetObject& view);
    void SelectAsset(AssetObject& view, SceneObject& parent);

    // The tab asked for last; the panel's first start shows it rather than tab 0.
    int _tab = CoinTab;
    bool _marketBusy = false;
    bool _assetBusy = false;
};
