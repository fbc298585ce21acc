#pragma once
#include <functional>
#include <string>
#include <vector>

// What the phone markets' billing libraries do underneath: charge the player for a product (the market's
// own purchase sheet), consume the purchase, and list the purchases charged and not yet consumed. The market
// adapters build each library's own calls and events on top of it; the desktop has one backend for all of
// them (DevMarket), tests a scripted one.
class StoreBackend {
  public:
    struct Receipt {
        std::string sku;
        std::string token;
        std::string orderId;
    };
    // ok false: error says why (cancelled, refused, no network).
    using Done = std::function<void(bool ok, const Receipt& receipt, const std::string& error)>;

    virtual ~StoreBackend() = default;
    virtual void Buy(const std::string& sku, Done done) = 0;
    virtual void Consume(const std::string& token, Done done) = 0;
    // ok false: the market could not be asked.
    using InventoryDone = std::function<void(bool ok, const std::vector<Receipt>& unconsumed)>;
    virtual void Inventory(InventoryDone done) = 0;
};
