/*
 * Puts three differently shaped billing interfaces in front of one StoreBackend. Each class hands
 * its calls to the backend and turns the answer into its own events through Raise: two raise
 * separate success and failure events, CharkhonehBilling a single event with a Result. Set-up
 * comes first: until it is done, purchases are refused without reaching the backend. The backend's
 * callbacks capture this, so a billing object must outlive its open calls.
 */
#include "economy/MarketBillings.h"

#include <algorithm>
#include <utility>

namespace {

template <class F, class... A>
void Raise(const F& event, A&&... args) {
    // An event nobody has set is skipped; calling an empty std::function would throw
    // std::bad_function_call.
    if (event) event(std::forward<A>(args)...);
}

}  // namespace

void CafeBazaarBridge::Init(std::vector<std::string> skus) {
    _skus = std::move(skus);
}

void CafeBazaarBridge::Purchase(const std::string& sku) {
    // An sku missing from the list given to Init fails here and never reaches the backend; before
    // Init the list is empty, so every purchase ends this way.
    if (std::find(_skus.begin(), _skus.end(), sku) == _skus.end()) {
        Raise(purchaseFailedEvent, "product not registered: " + sku);
        return;
    }
    _backend.Buy(sku, [this](bool ok, const Receipt& r, const std::string& error) {
        if (!ok) return Raise(purchaseFailedEvent, error);
        Raise(purchaseSucceededEvent, r);
    });
}

void CafeBazaarBridge::ConsumeProduct(const std::string& token) {
    if (token.empty()) return Raise(consumeFailedEvent, "no purchase to consume");
    _backend.Consume(token, [this](bool ok, const Receipt& r, const std::string& error) {
        if (!ok) return Raise(consumeFailedEvent, error);
        Raise(consumeSucceededEvent, r);
    });
}

void CafeBazaarBridge::GetPurchases() {
    _backend.Inventory([this](bool ok, const std::vector<Receipt>& unconsumed) {
        if (!ok) return Raise(purchasesFailedEvent, "the market could not list the purchases");
        Raise(purchasesEvent, unconsumed);
    });
}

void IranAppsBilling::SetUpBilling() {
    _ready = true;
}

void IranAppsBilling::Buy(const std::string& sku, const std::string&, bool consumable) {
    // The set-up check decides the message: a call that is both too early and not consumable
    // reports "billing not set up".
    if (!_ready || !consumable)
        return Raise(buyFailed, _ready ? "only consumables are sold" : "billing not set up");
    _backend.Buy(sku, [this](bool ok, const Receipt& r, const std::string& error) {
        if (!ok) return Raise(buyFailed, error);
        Raise(buySucceeded, r);
    });
}

void IranAppsBilling::Consume(const std::string& token) {
    _backend.Consume(token, [this](bool ok, const Receipt& r, const std::string& error) {
        if (!ok) return Raise(consumeFailed, error);
        Raise(consumeSucceeded, r);
    });
}

void IranAppsBilling::GetPurchases() {
    if (!_ready) return Raise(purchasesFailed, "billing not set up");
    _backend.Inventory([this](bool ok, const std::vector<Receipt>& unconsumed) {
        if (!ok) return Raise(purchasesFailed, "the market could not list the purchases");
        Raise(purchasesReceived, unconsumed);
    });
}

void CharkhonehBilling::Init(const std::string& publicKey) {
    _ready = !publicKey.empty();
}

void CharkhonehBilling::QueryInventory() {
    if (!_ready)
        return Raise(queryInventoryFinished, Result{false, "billing not initialised"},
                     std::vector<Purchase>{});
    _backend.Inventory([this](bool ok, const std::vector<Purchase>& unconsumed) {
        Raise(queryInventoryFinished, Result{ok, ok ? "" : "the market could not list the purchases"},
              unconsumed);
    });
}

void CharkhonehBilling::LaunchPurchaseFlow(const std::string& sku, const std::string&) {
    if (!_ready)
        return Raise(purchaseFinished, Result{false, "billing not initialised"}, Purchase{sku, "", ""});
    _backend.Buy(sku, [this](bool ok, const Purchase& r, const std::string& error) {
        Raise(purchaseFinished, Result{ok, error}, r);
    });
}

void CharkhonehBilling::Consume(const Purchase& purchase) {
    // The purchase is captured by copy because a failed answer reports the one that was asked for,
    // while a successful one reports the backend's receipt.
    _backend.Consume(purchase.token, [this, purchase](bool ok, const Purchase& r, const std::string& error) {
        Raise(consumeFinished, Result{ok, error}, ok ? r : purchase);
    });
}
