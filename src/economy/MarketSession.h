#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/StoreBackend.h"

class CafeBazaarBridge;
class CharkhonehBilling;
class IranAppsBilling;

// The build's market library behind three calls, each answered once: buy, consume by token, and the
// inventory of purchases charged and not consumed. The libraries' events name no purchase, so calls go
// to the library one at a time, in the order they were made, and each event answers the call running.
class MarketSession {
  public:
    using Receipt = StoreBackend::Receipt;
    using Done = std::function<void(bool ok, const Receipt& receipt, const std::string& error)>;
    using InventoryDone = std::function<void(bool ok, const std::vector<Receipt>& unconsumed)>;

    // market: the build's market (a Market value); no library for the web gateway.
    MarketSession(int market, StoreBackend& backend, const std::vector<std::string>& skus,
                  const std::string& billingKey);
    ~MarketSession();
    bool available() const { return _cafeBazaar || _iranApps || _charkhoneh; }

    void Buy(const std::string& sku, Done done);
    void Consume(const Receipt& purchase, Done done);
    void Inventory(InventoryDone done);

    // The library's events, as the market raises them.
    void OnPurchseSucceed(const Receipt& purchase);
    void OnPurchaseFailed(const std::string& error);
    void OnConsumeSucceed(const Receipt& purchase);
    void OnConsumeFailed(const std::string& error);
    void OnGetProductInfo(const std::string& info);
    void OnInventory(bool ok, const std::vector<Receipt>& unconsumed);

  private:
    struct Call {
        std::function<void()> start;
        Done done;
        InventoryDone inventoryDone;
    };
    void Queue(Call call);
    void Next();
    void Finish(bool ok, const Receipt& receipt, const std::string& error);

    std::unique_ptr<CafeBazaarBridge> _cafeBazaar;
    std::unique_ptr<IranAppsBilling> _iranApps;
    std::unique_ptr<CharkhonehBilling> _charkhoneh;
    std::deque<Call> _calls;
    bool _running = false;
    Done _done;
    InventoryDone _inventoryDone;
};
