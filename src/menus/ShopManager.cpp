/*
 * Fills the shop's pack slots and skin grids from the shared catalogue and carries taps through to
 * the server or the payment function. Bind() must come before Set(), which hands out pack indexes
 * and then lists the skins. A tapped skin is selected if owned; otherwise it leads to the low-gold
 * dialog or to the confirmation panel and ConfirmPurchase(). Answers may arrive after the panel is
 * gone, so the callbacks hold weak references, update the player record first and redraw the rows
 * from it. Skin purchases and pack purchases have separate busy flags, so neither blocks the
 * other.
 */
#include "menus/ShopManager.h"

#include "engine/SceneObject.h"

#include <algorithm>
#include <string>
#include <utility>

#include "economy/GoldMath.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/UiScreen.h"
#include "engine/Widgets.h"
#include "menus/AnalyticsManager.h"
#include "menus/AssetObject.h"
#include "menus/MainManager.h"
#include "menus/ParticleManager.h"
#include "menus/ShopCoinObject.h"
#include "menus/ShopVerifyPanel.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"
#include "net/models/User.h"

namespace {

bool Owns(const Models::User& user, std::uint32_t assetId) {
    return std::any_of(user.userAssets.begin(), user.userAssets.end(),
                       [assetId](const Models::UserAsset& a) { return a.assetId == assetId; });
}

// Fills {0} with a and {1} with b: "shop:{0}:buy:{1}" with "pack" and "500" gives
// "shop:pack:buy:500".
std::string Replace(std::string pattern, const std::string& a, const std::string& b) {
    return Localization::FormatText(pattern, {a, b});
}

void CloseLoading(DialogBox* dialog) {
    if (dialog) dialog->CloseLoading();
}

}  // namespace

void ShopManager::Start() {
    Set();
    ShowTab(_tab);
}

void ShopManager::Show(int tab) {
    if (showPanel)
        showPanel(_shopPanel);
    else
        SetShown(_shopPanel, true);
    ShowTab(tab);
}

void ShopManager::ShowTab(int index) {
    // Remembered even when there is no tab strip yet, so that Start() can select it later.
    _tab = index;
    if (_tabManager) _tabManager->Select(index);
}

void ShopManager::Set() {
    // This leaves before SetupAssets() too: offline, or with no packs listed, the skin grids are
    // not filled from here either.
    if (GameConstant::OfflineMode || GameConstant::ShopCoin.empty()) return;
    const std::size_t slots = _shopObjects.size();
    if (GameConstant::ShopCoin.size() > slots)
        Log::Warning("the shop list has " + std::to_string(GameConstant::ShopCoin.size()) + " packs for " +
                     std::to_string(slots) + " slots; the rest are not shown");
    auto self = WeakRef<ShopManager>();
    // Both bounds matter: with 8 packs and 6 slots the first 6 are shown, and with 4 packs the
    // last 2 slots are left as they were.
    for (std::size_t i = 0; i < slots && i < GameConstant::ShopCoin.size(); ++i) {
        ShopCoinObject* view = _shopObjects[i];
        if (!view) continue;
        view->onPurchase = [self](ShopCoinObject& v) {
            if (auto* shop = self.get()) shop->Purchase(v);
        };
        view->Set(i);
    }
    SetupAssets();
}

void ShopManager::SortByPurchase() {
    const Models::User& user = Models::User::Instance();
    // Owned skins move to the front and both groups keep their order: 1, 2, 3, 4 with 2 and 4
    // owned becomes 2, 4, 1, 3. This reorders the shared list itself, not a copy.
    std::stable_partition(GameConstant::Assets.begin(), GameConstant::Assets.end(),
                          [&user](const Models::Asset& a) { return Owns(user, a.ID); });
}

void ShopManager::SetupAssets() {
    SortByPurchase();
    // The order is settled here; ShowSkinsAgain() does not sort, so a skin just bought keeps its
    // place until the next SetupAssets().
    _pieces.clear();
    _walls.clear();
    for (const Models::Asset& asset : GameConstant::Assets) {
        if (asset.assetType == AssetType::PIECE) _pieces.push_back(asset);
        if (asset.assetType == AssetType::WALL) _walls.push_back(asset);
    }
    ListSkins(_pieceList, _pieces);
    ListSkins(_wallList, _walls);
}

void ShopManager::ListSkins(RecycledList* list, const std::vector<Models::Asset>& skins) {
    if (!list || !_assetObject) return;
    // The row callback keeps a reference to skins and runs again as rows are rebound, so the list
    // passed in must outlive this call. _pieces and _walls do, being members; a local vector would
    // not.
    list->Show(skins.size(), _assetObject,
               [this, &skins](SceneObject& row, size_t index) { BindSkin(row, skins[index]); });
}

void ShopManager::BindSkin(SceneObject& row, const Models::Asset& asset) {
    row.name = asset.name;
    auto* view = row.GetComponent<AssetObject>();
    if (!view) return;
    const Models::User& user = Models::User::Instance();
    const std::uint32_t selected = asset.assetType == AssetType::PIECE ? user.pieceId : user.wallId;
    auto self = WeakRef<ShopManager>();
    // The tap handler carries its own copy of the skin, so it does not depend on the lists, which
    // SetupAssets() clears and refills.
    view->Set(asset, Owns(user, asset.ID), selected == asset.ID,
              [self, asset, viewRef = view->WeakRef<AssetObject>()] {
                  auto* shop = self.get();
                  auto* v = viewRef.get();
                  if (shop && v) shop->OnAssetTap(asset, *v);
              });
}

void ShopManager::ShowSkinsAgain() {
    // Rebinding runs BindSkin() again, which reads ownership and selection from the player record;
    // call this after the record has been replaced, not before.
    for (RecycledList* list : {_pieceList, _wallList})
        if (list) list->Rebind();
}

void ShopManager::OnAssetTap(const Models::Asset& asset, const AssetObject& view) {
    const Models::User& user = Models::User::Instance();
    if (!Owns(user, asset.ID)) {
        // Exactly enough gold is accepted: with a price of 500, 499 opens the low-gold dialog and
        // 500 goes on to the confirmation.
        if (user.gold < asset.price) {
            auto* dialog = _services.dialog;
            if (!dialog) return;
            auto self = WeakRef<ShopManager>();
            dialog->ShowYesDialog(
                Localization::Get("dialog_low_coin"),
                [self, dialog] {
                    if (auto* shop = self.get()) shop->ShowTab(CoinTab);
                    dialog->Close();
                },
                [dialog] { dialog->Close(); });
            return;
        }
        if (!_shopVerifyPanel) return;
        _shopVerifyPanel->gameObject().SetActive(true);
        auto self = WeakRef<ShopManager>();
        _shopVerifyPanel->Set(view.PicGo(), asset.price, [self, asset] {
            if (auto* shop = self.get()) shop->ConfirmPurchase(asset);
        });
        return;
    }
    const std::uint32_t selected = asset.assetType == AssetType::PIECE ? user.pieceId : user.wallId;
    // Tapping the skin already in use sends nothing.
    if (selected != asset.ID) SelectAsset(asset);
}

void ShopManager::ConfirmPurchase(const Models::Asset& asset) {
    // A second tap while the first purchase is on its way buys nothing more.
    if (_assetBusy) return;
    // Both callbacks below must clear this flag, or no further skin could be bought while this
    // shop exists.
    _assetBusy = true;
    DialogBox* dialog = _services.dialog;
    if (dialog) dialog->ShowLoading();
    auto self = WeakRef<ShopManager>();
    _services.server->PurchaseAsset(
        asset.ID,
        [self, asset, dialog](Models::UserAsset owned) {
            CloseLoading(dialog);
            // The price is widened before it is negated, so the minus is taken in 64 bits: a price
            // of 500 adds -500.
            if (auto* main = MainManager::Instance())
                main->SetGold(AddGold(Models::User::Instance().gold, -std::int64_t{asset.price}));
            // Copied after SetGold(), so whatever that call left in the record is carried into the
            // replacement instead of being overwritten by an older copy.
            Models::User user = Models::User::Instance();
            user.userAssets.push_back(owned);
            Models::User::SetInstance(std::move(user));
            if (dialog) dialog->ShowInfo(Localization::Get("dialog_purchase_succeed"));
            AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", asset.price,
                                               asset.assetType == AssetType::PIECE ? "piece" : "wall",
                                               asset.name);
            // From here on the work concerns the panel alone. The gold and the new skin are
            // already recorded, so a shop that has gone loses nothing but the redraw.
            auto* shop = self.get();
            if (!shop) return;
            shop->_assetBusy = false;
            SetShown(shop->_shopVerifyPanel ? &shop->_shopVerifyPanel->gameObject() : nullptr, false);
            shop->ShowSkinsAgain();
        },
        [self, dialog] {
            // The confirmation panel is not hidden on failure, and with the flag cleared the
            // purchase can be confirmed again.
            CloseLoading(dialog);
            if (auto* shop = self.get()) shop->_assetBusy = false;
        });
}

void ShopManager::SelectAsset(const Models::Asset& asset) {
    auto self = WeakRef<ShopManager>();
    _services.server->SelectAsset(
        asset.ID, asset.assetType,
        [self, asset] {
            // The choice is written once the server has agreed. Until then, and after a failure,
            // the rows go on marking the earlier skin.
            Models::User user = Models::User::Instance();
            (asset.assetType == AssetType::PIECE ? user.pieceId : user.wallId) = asset.ID;
            Models::User::SetInstance(std::move(user));
            if (auto* main = MainManager::Instance()) main->RefreshUI(false);
            AnalyticsManager::NewDesignEvent("asset:select:" + asset.name);
            if (auto* shop = self.get()) shop->ShowSkinsAgain();
        },
        [] {});
}

void ShopManager::Purchase(ShopCoinObject& view) {
    const Models::ShopCoin* coin = view.ShopCoin();
    // Without a payment function, or while an earlier payment is pending, the tap does nothing.
    if (!coin || !marketPurchase || _marketBusy) return;
    Log::Debug("purchase " + coin->name);
    _marketBusy = true;
    // Copied out of the record because the callbacks run later, when the pack list may hold
    // something else.
    const std::string name = coin->name;
    const std::string price = std::to_string(coin->price);
    auto self = WeakRef<ShopManager>();
    auto viewRef = view.WeakRef<ShopCoinObject>();
    marketPurchase(
        name,
        // The gold shown is the server's: the purchase's own record says what it credited.
        [self, viewRef, name, price](const Models::CreditRecord& credited) {
            if (auto* shop = self.get()) shop->_marketBusy = false;
            // The amount comes from the credit record, not from the pack. Coins fly only for an
            // amount above 0 and while the slot exists, but the events are recorded either way.
            const std::int32_t amount = credited.amount;
            if (auto* v = viewRef.get(); v && amount > 0)
                if (auto* particles = ParticleManager::Instance())
                    particles->SetCoin(v->gameObject().WorldPosition(), amount);
            AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Source, "coin", amount, "shop",
                                               name);
            AnalyticsManager::NewDesignEvent(Replace("shop:{0}:buy:{1}", name, price));
        },
        [self, name, price] {
            if (auto* shop = self.get()) shop->_marketBusy = false;
            AnalyticsManager::NewDesignEvent(Replace("shop:{0}:failed:{1}", name, price));
        });
    // A web payment ends when the player is back from its page; the shop is free for the next one at once.
    if (GameConstant::Market == ::Market::GOOGLE_PLAY) _marketBusy = false;
}

void ShopManager::Bind(const UiScreen& panel, Prefab row) {
    _shopPanel = &panel.root();
    _tabManager = &panel.Get<TabStrip>("TabManager");
    for (int i = 0; i < kPackSlots; ++i) {
        const std::string slot = "CoinPage/ShopCoin" + std::to_string(i);
        auto& view = panel.Add<ShopCoinObject>(slot, _services);
        // A screen rooted at the slot lets six slots use the same widget names; the panel's file
        // name is passed on for error messages.
        view.Bind(UiScreen(panel.Object(slot), panel.file()));
        // The position in this vector is the pack index that Set() hands to the slot, so the slots
        // must be added in order. A second Bind() would append six more.
        _shopObjects.push_back(&view);
    }
    _pieceList = &panel.Get<Grid>("PieceParent").gameObject().AddComponent<RecycledList>();
    _wallList = &panel.Get<Grid>("WallParent").gameObject().AddComponent<RecycledList>();
    // ListSkins() shows nothing until this row prefab is in place.
    _assetObject = std::move(row);
    _shopVerifyPanel = &panel.Add<ShopVerifyPanel>("ShopVerifyPanel");
    _shopVerifyPanel->Bind(UiScreen(panel.Object("ShopVerifyPanel"), panel.file()));
}
