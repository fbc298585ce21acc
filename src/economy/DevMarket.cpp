/*
 * Plays the market on the desktop by joining the store sheet's buttons to the dev server's market
 * calls. Buy shows the product and asks the server for a purchase only after the player confirms;
 * Consume and Inventory go to the server directly. Each server answer is turned into a Receipt,
 * and callbacks are wrapped by WhileAlive so that late ones are dropped.
 */
#include "economy/DevMarket.h"

#include <algorithm>

#include "economy/StoreSheet.h"
#include "engine/Localization.h"
#include "engine/NumberFormat.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"

namespace {

// The result points into the shared catalogue list, so use it at once and do not keep it across a
// change of that list.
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

// The callback, kept for one answer, that runs only while the market lives.
template <class F>
auto WhileAlive(const std::shared_ptr<int>& alive, F done) {
    // The market holds the only lasting owner of the alive marker, so the weak pointer expires
    // with it. The callback sits behind a shared pointer because the wrapper is copied into
    // several handlers, of which one will answer.
    return [alive = std::weak_ptr<int>(alive), done = std::make_shared<F>(std::move(done))](auto&&... args) {
        if (!alive.expired()) (*done)(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

void DevMarket::Buy(const std::string& sku, Done done) {
    auto* sheet = StoreSheet::Instance();
    // This failure is reported before Buy returns, so the caller must be ready for its callback
    // during the call.
    if (!sheet) {
        done(false, {sku, "", ""}, "the market is not available");
        return;
    }
    auto answer = WhileAlive(_alive, std::move(done));
    // The handlers capture the server and the wrapped answer but not the market itself, since the
    // sheet may still be open when the market is gone.
    sheet->Open(
        NameOf(sku), PriceOf(sku),
        [server = &_server, sku, answer] {
            server->MarketPurchase(
                sku,
                [answer](Models::MarketReceipt r) {
                    answer(true, Receipt{r.sku, r.token, r.orderId}, "");
                },
                [answer, sku] {
                    answer(false, Receipt{sku, "", ""}, "the market refused the purchase");
                });
        },
        [sku, answer] {
            answer(false, Receipt{sku, "", ""}, "cancelled");
        });
}

void DevMarket::Consume(const std::string& token, Done done) {
    auto answer = WhileAlive(_alive, std::move(done));
    _server.MarketConsume(
        token,
        [answer](Models::MarketReceipt r) {
            answer(true, Receipt{r.sku, r.token, r.orderId}, "");
        },
        [answer] { answer(false, Receipt{}, "the market could not consume the purchase"); });
}

void DevMarket::Inventory(InventoryDone done) {
    auto answer = WhileAlive(_alive, std::move(done));
    _server.MarketInventory(
        [answer](Models::MarketInventory inventory) {
            std::vector<Receipt> unconsumed;
            for (const auto& r : inventory.purchases) unconsumed.push_back({r.sku, r.token, r.orderId});
            // An empty list with true means nothing is left to consume; the failure below also
            // gives an empty list, so only the flag tells them apart.
            answer(true, unconsumed);
        },
        [answer] { answer(false, std::vector<Receipt>{}); });
}
