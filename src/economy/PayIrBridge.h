#pragma once
#include <cstdint>
#include <string>

class RequestManager;

// Web payment through the gateway: the game server opens a payment for the product and hands back a user
// token; the gateway is asked for a payment page, which opens in the system's browser. The server learns
// of the payment from the gateway and credits the gold; the game only reloads the user record when its
// window is back in front after a page was opened.
class PayIrBridge {
  public:
    static PayIrBridge& Instance();

    // The gateway's request body, members in this order, unknowns as null; the amount is price × 10.
    static std::string PaymentJson(const std::string& api, std::int32_t price, const std::string& redirect,
                                   const std::string& description);

    void Purchase(const std::string& sku, std::int32_t amount, const std::string& description);
    // True once after a payment page was opened: the window getting the focus back should reload the user.
    bool TakePageOpened();

    std::string apiKey;
    std::string redirectUri;
    std::string gatewayUri;
    // The request layer to use; RequestManager::Instance() when null.
    RequestManager* requests = nullptr;

  private:
    PayIrBridge();
    bool _pageOpened = false;
};
