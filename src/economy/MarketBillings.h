#pragma once
// The billing libraries of the three phone markets, each with its own calls and events, built on a store
// backend. Their events are raised as each library raises them; nothing is retried or reordered here.
// Each answers an inventory query: the purchases charged and not yet consumed, which an app finishes at
// its start.
#include <functional>
#include <string>
#include <vector>

#include "economy/StoreBackend.h"

// The Cafe Bazaar bridge: products are registered first; a purchase is consumed by its token.
class CafeBazaarBridge {
  public:
    using Receipt = StoreBackend::Receipt;
    explicit CafeBazaarBridge(StoreBackend& backend) : _backend(backend) {}
    void Init(std::vector<std::string> skus);
    void Purchase(const std::string& sku);
    void ConsumeProduct(const std::string& token);
    void GetPurchases();

    std::function<void(const Receipt& purchase)> purchaseSucceededEvent;
    std::function<void(const std::string& error)> purchaseFailedEvent;
    std::function<void(const Receipt& purchase)> consumeSucceededEvent;
    std::function<void(const std::string& error)> consumeFailedEvent;
    std::function<void(const std::string& info)> productInfoEvent;
    std::function<void(const std::vector<Receipt>& unconsumed)> purchasesEvent;
    std::function<void(const std::string& error)> purchasesFailedEvent;

  private:
    StoreBackend& _backend;
    std::vector<std::string> _skus;
};

// The IranApps billing component: set up once, then buy by product id and consume by purchase token.
class IranAppsBilling {
  public:
    using Receipt = StoreBackend::Receipt;
    explicit IranAppsBilling(StoreBackend& backend) : _backend(backend) {}
    void SetUpBilling();
    void Buy(const std::string& sku, const std::string& developerPayload, bool consumable);
    void Consume(const std::string& token);
    void GetPurchases();

    std::function<void(const Receipt& purchase)> buySucceeded;
    std::function<void(const std::string& error)> buyFailed;
    std::function<void(const Receipt& purchase)> consumeSucceeded;
    std::function<void(const std::string& error)> consumeFailed;
    std::function<void(const std::vector<Receipt>& unconsumed)> purchasesReceived;
    std::function<void(const std::string& error)> purchasesFailed;

  private:
    StoreBackend& _backend;
    bool _ready = false;
};

// The Charkhoneh billing library: initialised with the market's public key, reports a result and a
// purchase for both the purchase flow and the consume, and a result and the purchases for the inventory.
class CharkhonehBilling {
  public:
    struct Result {
        bool success = false;
        std::string message;
    };
    using Purchase = StoreBackend::Receipt;

    explicit CharkhonehBilling(StoreBackend& backend) : _backend(backend) {}
    void Init(const std::string& publicKey);
    void QueryInventory();
    void LaunchPurchaseFlow(const std::string& sku, const std::string& extraData);
    void Consume(const Purchase& purchase);

    std::function<void(const Result&, const Purchase&)> purchaseFinished;
    std::function<void(const Result&, const Purchase&)> consumeFinished;
    std::function<void(const Result&, const std::vector<Purchase>&)> queryInventoryFinished;

  private:
    StoreBackend& _backend;
    bool _ready = false;
};
