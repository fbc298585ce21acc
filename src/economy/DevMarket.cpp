#include "economy/DevMarket.h"

#include <algorithm>
#include <memory>

#include "economy/StoreSheet.h"
#include "engine/Localization.h"
#include "engine/NumberFormat.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"

namespace {

const Models::ShopCoin* Product(const std::string& sku) {
    const auto& list = GameConstant::ShopCoin;
    auto it =
        std::find_if(list.begin(), list.end(), [&sku](const Models::ShopCoin& c) { return c.name == sku; });
    return it == list.end() ? nullptr : &*it;
}

// What the sheet names: the product as the shop shows it; a product the catalogue lacks by its id.
std::string NameOf(const std::string& sku) {
    const Models::ShopCoin* coin = Product(sku);
    if (!coin) return sku;
    if (coin->shopType == ShopType::FORTUNE) return Localization::Get("ui_fortune_wheel");
    return Localization::Format("ui_main_shop_coin_amount", NumberFormat::Grouped(coin->amount));
}

std::string PriceOf(const std::string& sku) {
    const Models::ShopCoin* coin = Product(sku);
    return coin ? Localization::Format("ui_main_shop_coin_price", NumberFormat::Grouped(coin->price)) : "";
}

void Ask(const std::string& sku, StoreBackend::Done done) {
    auto shared = std::make_shared<StoreBackend::Done>(std::move(done));
    ServerManager::Instance()->MarketPurchase(
        sku,
        [shared](Models::MarketReceipt r) {
            (*shared)(true, {r.sku, r.token}, "");
        },
        [shared, sku] {
            (*shared)(false, {sku, ""}, "the market refused the purchase");
        });
}

}  // namespace

void DevMarket::Buy(const std::string& sku, Done done) {
    auto* sheet = StoreSheet::Instance();
    if (!sheet) {
        done(false, {sku, ""}, "the market is not available");
        return;
    }
    auto shared = std::make_shared<Done>(std::move(done));
    sheet->Open(
        NameOf(sku), PriceOf(sku), [sku, shared] { Ask(sku, std::move(*shared)); },
        [sku, shared] {
            (*shared)(false, {sku, ""}, "cancelled");
        });
}

void DevMarket::Consume(const std::string& token, Done done) {
    auto shared = std::make_shared<Done>(std::move(done));
    ServerManager::Instance()->MarketConsume(
        token,
        [shared](Models::MarketReceipt r) {
            (*shared)(true, {r.sku, r.token}, "");
        },
        [shared] { (*shared)(false, {}, "the market could not consume the purchase"); });
}
