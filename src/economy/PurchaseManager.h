#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneSingleton.h"

class CafeBazaarBridge;
class CharkhonehBilling;
class IranAppsBilling;
class StoreBackend;

// The one way to sell a product for real money. In the three market builds exactly one of the two
// callbacks follows a purchase: success once the market has charged and consumed it, with the market's
// token, or failure. In the web-payment build the gateway takes over and neither is called; the server
// credits the gold and the next user record shows it.
class PurchaseManager : public SceneSingleton<PurchaseManager> {
  public:
    using SucceedFn = std::function<void(const std::string& sku, const std::string& token)>;
    using FailFn = std::function<void()>;
    // Starts a web payment of price (before × 10) for sku with the given description.
    using WebPayment =
        std::function<void(const std::string& sku, std::int32_t price, const std::string& description)>;

    PurchaseManager();
    ~PurchaseManager() override;

    // The five product ids of the markets: the four gold packs, then the wheel.
    static std::vector<std::string> ProductIds(const std::string& packagePrefix);

    void Start() override;
    void Purchase(const std::string& sku, SucceedFn onPurchseSucceed, FailFn onPurchaseFailed);

    void OnPurchseSucceed(const std::string& sku, const std::string& token);
    void OnPurchaseFailed(const std::string& error);
    void OnConsumeSucceed(const std::string& sku, const std::string& token);
    void OnConsumeFailed(const std::string& error);
    void OnGetProductInfo(const std::string& info);

    // Set by the wiring before the first frame: the market's backend, and the gateway for web payments.
    std::unique_ptr<StoreBackend> backend;
    WebPayment webPayment;

  private:
    std::unique_ptr<CafeBazaarBridge> _cafeBazaar;
    std::unique_ptr<IranAppsBilling> _iranAppsHelper;
    std::unique_ptr<CharkhonehBilling> _charkhoneh;
    SucceedFn _onPurchseSucceed = [](const std::string&, const std::string&) {};
    FailFn _onPurchaseFailed = [] {};
};
