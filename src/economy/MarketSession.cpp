/*
 * Runs the calls to the build's market library as a queue with one call in flight. Buy, Consume
 * and Inventory wrap their library call in a Call; Queue starts it if nothing runs, and Next
 * stores its callback and starts it. The constructor routes the library's result events to
 * handlers that answer the stored callback and call Next again. The library must raise one event
 * for each call, since a second would be taken as the answer to the next call.
 */
#include "economy/MarketSession.h"

#include "economy/MarketBillings.h"
#include "engine/Log.h"
#include "net/GameConstant.h"

MarketSession::MarketSession(int market, StoreBackend& backend, const std::vector<std::string>& skus,
                             const std::string& billingKey) {
    // At most one library is built. A value matching no case, like GOOGLE_PLAY, leaves all three
    // pointers null: available() is false and each call is answered as failed.
    switch (static_cast<Market>(market)) {
        case Market::CAFE_BAZAAR:
            _cafeBazaar = std::make_unique<CafeBazaarBridge>(backend);
            _cafeBazaar->Init(skus);
            _cafeBazaar->productInfoEvent = [this](const std::string& info) { OnGetProductInfo(info); };
            _cafeBazaar->consumeFailedEvent = [this](const std::string& e) { OnConsumeFailed(e); };
            _cafeBazaar->consumeSucceededEvent = [this](const Receipt& r) { OnConsumeSucceed(r); };
            _cafeBazaar->purchaseFailedEvent = [this](const std::string& e) { OnPurchaseFailed(e); };
            _cafeBazaar->purchaseSucceededEvent = [this](const Receipt& r) { OnPurchseSucceed(r); };
            _cafeBazaar->purchasesEvent = [this](const std::vector<Receipt>& list) {
                OnInventory(true, list);
            };
            // InventoryDone has no place for an error text, so only the failure itself is passed
            // on.
            _cafeBazaar->purchasesFailedEvent = [this](const std::string&) { OnInventory(false, {}); };
            break;
        case Market::IRAN_APPS:
            _iranApps = std::make_unique<IranAppsBilling>(backend);
            _iranApps->SetUpBilling();
            _iranApps->buySucceeded = [this](const Receipt& r) { OnPurchseSucceed(r); };
            _iranApps->buyFailed = [this](const std::string& e) { OnPurchaseFailed(e); };
            _iranApps->consumeSucceeded = [this](const Receipt& r) { OnConsumeSucceed(r); };
            _iranApps->consumeFailed = [this](const std::string& e) { OnConsumeFailed(e); };
            _iranApps->purchasesReceived = [this](const std::vector<Receipt>& list) {
                OnInventory(true, list);
            };
            _iranApps->purchasesFailed = [this](const std::string&) { OnInventory(false, {}); };
            break;
        case Market::CHAR_KHOONEH:
            _charkhoneh = std::make_unique<CharkhonehBilling>(backend);
            _charkhoneh->Init(billingKey);
            // One event carries both outcomes here, so the result decides which handler runs.
            _charkhoneh->purchaseFinished = [this](const CharkhonehBilling::Result& result,
                                                   const Receipt& r) {
                if (result.success)
                    OnPurchseSucceed(r);
                else
                    OnPurchaseFailed(result.message);
            };
            _charkhoneh->consumeFinished = [this](const CharkhonehBilling::Result& result, const Receipt& r) {
                if (result.success)
                    OnConsumeSucceed(r);
                else
                    OnConsumeFailed(result.message);
            };
            _charkhoneh->queryInventoryFinished = [this](const CharkhonehBilling::Result& result,
                                                         const std::vector<Receipt>& list) {
                OnInventory(result.success, list);
            };
            break;
        case Market::GOOGLE_PLAY:
            break;
    }
}

// Defined here, where the three library classes are complete; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
MarketSession::~MarketSession() = default;

void MarketSession::Buy(const std::string& sku, Done done) {
    // The sku is copied because the call may start long after Buy has returned. IranAppsBilling
    // refuses a product not marked consumable, hence the true. With no library, OnPurchaseFailed
    // still goes through Finish, so the queue moves on.
    Queue({[this, sku] {
               if (_cafeBazaar)
                   _cafeBazaar->Purchase(sku);
               else if (_iranApps)
                   _iranApps->Buy(sku, "", true);
               else if (_charkhoneh)
                   _charkhoneh->LaunchPurchaseFlow(sku, "");
               else
                   OnPurchaseFailed("market not prepared");
           },
           std::move(done),
           {}});
}

void MarketSession::Consume(const Receipt& purchase, Done done) {
    Queue({[this, purchase] {
               if (_cafeBazaar)
                   _cafeBazaar->ConsumeProduct(purchase.token);
               else if (_iranApps)
                   _iranApps->Consume(purchase.token);
               else if (_charkhoneh)
                   _charkhoneh->Consume(purchase);
               else
                   OnConsumeFailed("market not prepared");
           },
           std::move(done),
           {}});
}

void MarketSession::Inventory(InventoryDone done) {
    Queue({[this] {
               if (_cafeBazaar)
                   _cafeBazaar->GetPurchases();
               else if (_iranApps)
                   _iranApps->GetPurchases();
               else if (_charkhoneh)
                   _charkhoneh->QueryInventory();
               else
                   OnInventory(false, {});
           },
           {},
           std::move(done)});
}

void MarketSession::Queue(Call call) {
    _calls.push_back(std::move(call));
    if (!_running) Next();
}

void MarketSession::Next() {
    if (_calls.empty()) {
        _running = false;
        return;
    }
    _running = true;
    // The call leaves the queue and its callbacks are stored before start runs, because the answer
    // can come inside start, as it does for an unregistered product; that answer re-enters Next,
    // which must find the following call in front.
    Call call = std::move(_calls.front());
    _calls.pop_front();
    _done = std::move(call.done);
    _inventoryDone = std::move(call.inventoryDone);
    call.start();
}

void MarketSession::Finish(bool ok, const Receipt& receipt, const std::string& error) {
    auto done = std::exchange(_done, nullptr);
    _inventoryDone = nullptr;
    // _running stays true during the callback, so a call made from it is only queued. With B
    // waiting behind A, a Consume made in A's callback goes behind B, and Next then starts B.
    if (done) done(ok, receipt, error);
    Next();
}

void MarketSession::OnPurchseSucceed(const Receipt& purchase) {
    Finish(true, purchase, "");
}

void MarketSession::OnPurchaseFailed(const std::string& error) {
    Finish(false, {}, error);
}

void MarketSession::OnConsumeSucceed(const Receipt& purchase) {
    Finish(true, purchase, "");
}

void MarketSession::OnConsumeFailed(const std::string& error) {
    Finish(false, {}, error);
}

// Product information answers no queued call; ending one here would give the running call a false
// answer.
void MarketSession::OnGetProductInfo(const std::string&) {}

void MarketSession::OnInventory(bool ok, const std::vector<Receipt>& unconsumed) {
    // Taken out before it is called, so that a later event cannot reach the same callback again.
    auto done = std::exchange(_inventoryDone, nullptr);
    _done = nullptr;
    if (!ok) Log::Warning("the market could not list its unconsumed purchases");
    if (done) done(ok, unconsumed);
    Next();
}
