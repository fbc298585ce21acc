#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/SceneSingleton.h"
#include "engine/TabStrip.h"
#include "net/Services.h"
#include "net/models/Catalogue.h"
#include "net/models/Purchase.h"

class UiScreen;

class AssetObject;
class ShopCoinObject;
class ShopVerifyPanel;

// The shop panel: gold packs (tab 0), pawn skins (tab 1), wall skins (tab 2) and the avatar editor's page
// (tab 3). Every action goes to the server first; the local player record changes only once it agreed.
// The skin grids make rows only for what they show (RecycledList): a row's price, marks and tap follow the
// skin it shows, taken from the player record, and a purchase or choice on its way belongs to its skin,
// whatever the row that was tapped shows by the time the server answers.
class ShopManager : public SceneSingleton<ShopManager> {
  public:
    explicit ShopManager(Services services) : _services(services) {}

    using CreditedFn = std::function<void(const Models::CreditRecord& credited)>;
    using FailFn = std::function<void()>;
    // Sells a product for money; exactly one of the callbacks follows: the server's credit, or a failure.
    using MarketPurchase = std::function<void(const std::string& sku, CreditedFn, FailFn)>;

    static constexpr int CoinTab = 0, PieceTab = 1, WallTab = 2, AvatarTab = 3;
    // The gold page's entries.
    static constexpr int kPackSlots = 6;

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

    // Takes its widgets from the shop panel (ShopPanel.json): "TabManager", the gold packs
    // "CoinPage/ShopCoin0".."ShopCoin5", the skin grids "PieceParent" and "WallParent" with rows made by
    // row, and the confirmation "ShopVerifyPanel". Throws UiError naming the file and the path of a missing
    // widget.
    void Bind(const UiScreen& panel, Prefab row);
    // The gold page's entries, in slot order.
    const std::vector<ShopCoinObject*>& packs() const { return _shopObjects; }

  private:
    Services _services;
    SceneObject* _shopPanel = nullptr;
    std::vector<ShopCoinObject*> _shopObjects;
    Prefab _assetObject;
    RecycledList* _pieceList = nullptr;  // on the pawn skins' grid
    RecycledList* _wallList = nullptr;   // on the wall skins' grid
    TabStrip* _tabManager = nullptr;
    ShopVerifyPanel* _shopVerifyPanel = nullptr;
    void Show(int tab);
    void ListSkins(RecycledList* list, const std::vector<Models::Asset>& skins);
    void BindSkin(SceneObject& row, const Models::Asset& asset);
    // Shows the skins' rows again, after the player record changed.
    void ShowSkinsAgain();
    void OnAssetTap(const Models::Asset& asset, const AssetObject& view);
    void ConfirmPurchase(const Models::Asset& asset);
    void SelectAsset(const Models::Asset& asset);

    // The tab asked for last; the panel's first start shows it rather than tab 0.
    int _tab = CoinTab;
    bool _marketBusy = false;
    bool _assetBusy = false;
    // The skins of each grid as listed, so that rows bound later show the same list.
    std::vector<Models::Asset> _pieces, _walls;
};
