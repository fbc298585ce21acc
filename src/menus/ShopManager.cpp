#include "menus/ShopManager.h"

#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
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

std::string Replace(std::string pattern, const std::string& a, const std::string& b) {
    return Localization::FormatText(pattern, {a, b});
}

void CloseLoading() {
    if (auto* dialog = DialogBox::Instance()) dialog->CloseLoading();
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
    _tab = index;
    if (_tabManager) _tabManager->Select(index);
}

void ShopManager::Set() {
    if (GameConstant::OfflineMode || GameConstant::ShopCoin.empty()) return;
    const std::size_t slots = _shopObjects.size();
    if (GameConstant::ShopCoin.size() > slots)
        Log::Warning("the shop list has " + std::to_string(GameConstant::ShopCoin.size()) + " packs for " +
                     std::to_string(slots) + " slots; the rest are not shown");
    auto self = WeakRef<ShopManager>();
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
    std::stable_partition(GameConstant::Assets.begin(), GameConstant::Assets.end(),
                          [&user](const Models::Asset& a) { return Owns(user, a.ID); });
}

void ShopManager::SetupAssets() {
    SortByPurchase();
    if (!_assetObject) return;
    const Models::User& user = Models::User::Instance();
    for (const Models::Asset& asset : GameConstant::Assets) {
        SceneObject* parent = asset.assetType == AssetType::PIECE  ? _pieceParent
                              : asset.assetType == AssetType::WALL ? _wallParent
                                                                   : nullptr;
        if (!parent) continue;
        SceneObject& row = _assetObject(*parent);
        row.name = asset.name;
        auto* view = row.GetComponent<AssetObject>();
        if (!view) continue;
        const std::uint32_t selected = asset.assetType == AssetType::PIECE ? user.pieceId : user.wallId;
        auto self = WeakRef<ShopManager>();
        view->Set(asset, Owns(user, asset.ID), selected == asset.ID,
                  [self, viewRef = view->WeakRef<AssetObject>(), parent] {
                      auto* shop = self.get();
                      auto* v = viewRef.get();
                      if (shop && v) shop->OnAssetTap(*v, *parent);
                  });
    }
    for (SceneObject* parent : {_pieceParent, _wallParent})
        if (auto* grid = parent ? parent->GetComponent<Grid>() : nullptr) grid->repositionNow = true;
}

void ShopManager::OnAssetTap(AssetObject& view, SceneObject& parent) {
    const Models::Asset& asset = view.Asset();
    if (!view.IsPurchased()) {
        if (Models::User::Instance().gold < asset.price) {
            auto* dialog = DialogBox::Instance();
            if (!dialog) return;
            auto self = WeakRef<ShopManager>();
            dialog->ShowYesDialog(
                Localization::Get("dialog_low_coin"),
                [self] {
                    if (auto* shop = self.get()) shop->ShowTab(CoinTab);
                    if (auto* d = DialogBox::Instance()) d->Close();
                },
                [] {
                    if (auto* d = DialogBox::Instance()) d->Close();
                });
            return;
        }
        if (!_shopVerifyPanel) return;
        _shopVerifyPanel->gameObject().SetActive(true);
        auto self = WeakRef<ShopManager>();
        _shopVerifyPanel->Set(view.PicGo(), asset.price, [self, viewRef = view.WeakRef<AssetObject>()] {
            auto* shop = self.get();
            auto* v = viewRef.get();
            if (shop && v) shop->ConfirmPurchase(*v);
        });
        return;
    }
    if (!view.IsSelected()) SelectAsset(view, parent);
}

void ShopManager::ConfirmPurchase(AssetObject& view) {
    // A second tap while the first purchase is on its way buys nothing more.
    if (_assetBusy) return;
    _assetBusy = true;
    if (auto* dialog = DialogBox::Instance()) dialog->ShowLoading();
    auto self = WeakRef<ShopManager>();
    auto viewRef = view.WeakRef<AssetObject>();
    ServerManager::Instance()->PurchaseAsset(
        view.Asset().ID,
        [self, viewRef](Models::UserAsset owned) {
            CloseLoading();
            auto* shop = self.get();
            if (shop) shop->_assetBusy = false;
            auto* v = viewRef.get();
            if (!shop || !v) return;
            v->Purchase();
            Models::User user = Models::User::Instance();
            user.userAssets.push_back(owned);
            Models::User::SetInstance(std::move(user));
            const Models::Asset& asset = v->Asset();
            AnalyticsManager::NewResourceEvent(AnalyticsManager::FlowType::Sink, "coin", asset.price,
                                               asset.assetType == AssetType::PIECE ? "piece" : "wall",
                                               asset.name);
            SetShown(shop->_shopVerifyPanel ? &shop->_shopVerifyPanel->gameObject() : nullptr, false);
        },
        [self] {
            CloseLoading();
            if (auto* shop = self.get()) shop->_assetBusy = false;
        });
}

void ShopManager::SelectAsset(AssetObject& view, SceneObject& parent) {
    auto self = WeakRef<ShopManager>();
    auto viewRef = view.WeakRef<AssetObject>();
    auto parentRef = parent.WeakRef();
    ServerManager::Instance()->SelectAsset(
        view.Asset().ID, view.Asset().assetType,
        [viewRef, parentRef] {
            auto* v = viewRef.get();
            auto* p = parentRef.get();
            if (!v || !p) return;
            for (SceneObject* row : p->children())
                if (auto* other = row->GetComponent<AssetObject>()) other->Deselect();
            Models::User user = Models::User::Instance();
            (v->Asset().assetType == AssetType::PIECE ? user.pieceId : user.wallId) = v->Asset().ID;
            Models::User::SetInstance(std::move(user));
            v->Select();
        },
        [] {});
}

void ShopManager::Purchase(ShopCoinObject& view) {
    const Models::ShopCoin* coin = view.ShopCoin();
    if (!coin || !marketPurchase || _marketBusy) return;
    Log::Debug("purchase " + coin->name);
    _marketBusy = true;
    const std::string name = coin->name;
    const std::string price = std::to_string(coin->price);
    auto self = WeakRef<ShopManager>();
    auto viewRef = view.WeakRef<ShopCoinObject>();
    marketPurchase(
        name,
        // The gold shown is the server's: the purchase's own record says what it credited.
        [self, viewRef, name, price](const Models::CreditRecord& credited) {
            if (auto* shop = self.get()) shop->_marketBusy = false;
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
