/*
 * Puts three differently shaped event interfaces over one store backend: a buy or consume goes to
 * the backend with a callback, which turns the answer into an event. A request that breaks a
 * class's own precondition raises its failure event at once and never reaches the backend. Two of
 * the classes leave the purchase token with the caller, while the Cafe Bazaar one remembers the
 * latest token itself, so its consume has to follow a successful purchase. The callbacks capture a
 * plain this, so the object must outlive a request that is still open.
 */
#include "economy/MarketBillings.h"

#include <algorithm>
#include <utility>

namespace {

// An event nobody has set is skipped, since calling an empty std::function would throw. The void
// result lets callers write "return Raise(...)" to report and leave in one statement.
template <class F, class... A>
void Raise(const F& event, A&&... args) {
    if (event) event(std::forward<A>(args)...);
}

}  // namespace

void CafeBazaarBridge::Init(std::vector<std::string> skus) {
    _skus = std::move(skus);
}

void CafeBazaarBridge::Purchase(const std::string& sku) {
    if (std::find(_skus.begin(), _skus.end(), sku) == _skus.end()) {
        Raise(purchaseFailedEvent, "product not registered: " + sku);
        return;
    }
    _backend.Buy(sku, [this](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
        if (!ok) return Raise(purchaseFailedEvent, error);
        // Stored before the event is raised, because the handler may call ConsumeProduct from
        // inside it and that call reads this token.
        _lastToken = r.token;
        Raise(purchaseSucceededEvent, r.sku, r.token);
    });
}

void CafeBazaarBridge::ConsumeProduct() {
    if (_lastToken.empty()) return Raise(consumeFailedEvent, "no purchase to consume");
    // Emptied before the backend is asked, so a second call made while the first is open finds no
    // token and cannot consume the same purchase twice.
    const std::string token = std::exchange(_lastToken, "");
    _backend.Consume(token, [this](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
        if (!ok) return Raise(consumeFailedEvent, error);
        Raise(consumeSucceededEvent, r.sku, r.token);
    });
}

void IranAppsBilling::SetUpBilling() {
    _ready = true;
}

void IranAppsBilling::Buy(const std::string& sku, const std::string&, bool consumable) {
    // When both conditions fail, the missing set-up is the error reported.
    if (!_ready || !consumable)
        return Raise(buyFailed, _ready ? "only consumables are sold" : "billing not set up");
    _backend.Buy(sku, [this](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
        if (!ok) return Raise(buyFailed, error);
        Raise(buySucceeded, r.sku, r.token);
    });
}

void IranAppsBilling::Consume(const std::string& token) {
    _backend.Consume(token, [this](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
        if (!ok) return Raise(consumeFailed, error);
        Raise(consumeSucceeded, r.sku, r.token);
    });
}

void CharkhonehBilling::Init(const std::string& publicKey) {
    _ready = !publicKey.empty();
}

void CharkhonehBilling::QueryInventory() {}

void CharkhonehBilling::LaunchPurchaseFlow(const std::string& sku, const std::string&) {
    if (!_ready) return Raise(purchaseFinished, Result{false, "billing not initialised"}, Purchase{sku, ""});
    _backend.Buy(sku, [this](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
        Raise(purchaseFinished, Result{ok, error}, Purchase{r.sku, r.token});
    });
}

void CharkhonehBilling::Consume(const Purchase& purchase) {
    // The purchase is captured by value because the caller's reference may be gone when the answer
    // comes. On failure that copy is what the event carries, so the listener still learns which
    // purchase was meant.
    _backend.Consume(purchase.token,
                     [this, purchase](bool ok, const StoreBackend::Receipt& r, const std::string& error) {
                         Raise(consumeFinished, Result{ok, error}, ok ? Purchase{r.sku, r.token} : purchase);
                     });
}
