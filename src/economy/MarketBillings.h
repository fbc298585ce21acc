#pragma once
// The billing libraries of the three phone markets, each with its own calls and events, built on a store
// backend. Their events are raised as each library raises them; nothing is retried or reordered here.
#include <functional>
#include <string>
#include <vector>

#include "economy/StoreBackend.h"

// The Cafe Bazaar bridge: products are registered first; a purchase is consumed by asking for "the
// purchase just made".
class CafeBazaarBridge {
  public:
    explicit CafeBazaarBridge(StoreBackend& backend) : _backend(backend) {}
    void Init(std::vector<std::string> skus);
    void Purchase(const std::string& sku);
    void ConsumeProduct();

    std::function<void(const std::string& sku, const std::string& token)> purchaseSucceededEvent;
    std::function<void(const std::string& error)> purchaseFailedEvent;
    std::function<void(const std::string& sku, const std::string& token)> consumeSucceededEvent;
    std::function<void(const std::string& error)> consumeFailedEvent;
    std::function<void(const std::string& info)> productInfoEvent;

  private:
    StoreBackend& _backend;
    std::vector<std::string> _skus;
    std::string _lastToken;
};

// The IranApps billing component: set up once, then buy by product id and consume by purchase token.
class IranAppsBilling {
  public:
    explicit IranAppsBilling(StoreBackend& backend) : _backend(backend) {}
    void SetUpBilling();
    void Buy(const std::string& sku, const std::string& developerPayload, bool consumable);
    void Consume(const std::string& token);

    std::function<void(const std::string& sku, const std::string& token)> buySucceeded;
    std::function<void(const std::string& error)> buyFailed;
    std::function<void(const std::string& sku, const std::string& token)> consumeSucceeded;
    std::function<void(const std::string& error)> consumeFailed;

  private:
    StoreBackend& _backend;
    bool _ready = false;
};

// The Charkhoneh billing library: initialised with the market's public key, reports a result and a
// purchase for both the purchase flow and the consume.
class CharkhonehBilling {
  public:
    struct Result {
        bool success = false;
        std::string message;
    };
    struct Purchase {
        std::string sku;
        std::string token;
    };

    explicit CharkhonehBilling(StoreBackend& backend) : _backend(backend) {}
    void Init(const std::string& publicKey);
    void QueryInventory();
    void LaunchPurchaseFlow(const std::string& sku, const std::string& extraData);
    void Consume(const Purchase& purchase);

    std::function<void(const Result&, const Purchase&)> purchaseFinished;
    std::function<void(const Result&, const Purchase&)> consumeFinished;

  private:
    StoreBackend& _backend;
    bool _ready = false;
};
