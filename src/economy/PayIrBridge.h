#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/models/Purchase.h"

class RequestManager;

// Web payment through the gateway: the game server opens a payment for the product and hands back a user
// token; the gateway is asked for a payment page, which opens in the system's browser (or, when no
// browser can be opened, its address is shown to open by hand). The server learns of the payment from
// the gateway and credits it; when the game's window is back in front the game asks the server how the
// payment ended and tells the player.
class PayIrBridge {
  public:
    using PaidFn = std::function<void(const Models::CreditRecord& credited)>;
    using NotPaidFn = std::function<void()>;

    static PayIrBridge& Instance();

    // The gateway's request body, members in this order, unknowns as null; the amount is price × 10.
    static std::string PaymentJson(const std::string& api, std::int32_t price, const std::string& redirect,
                                   const std::string& description);

    // One of the callbacks follows: onPaid once the server says the payment arrived, onNotPaid when it
    // did not, when the payment could not be opened, or when another payment takes its place.
    void Purchase(const std::string& sku, std::int32_t amount, const std::string& description, PaidFn onPaid,
                  NotPaidFn onNotPaid);
    // The window has the focus again: a payment whose page was opened is asked after.
    void OnFocusGained();
    bool Awaiting() const { return _awaiting.has_value(); }

    std::string apiKey;
    std::string redirectUri;
    std::string gatewayUri;
    // The request layer to use; RequestManager::Instance() when null.
    RequestManager* requests = nullptr;

  private:
    PayIrBridge();
    struct Payment {
        std::string userToken;
        PaidFn onPaid;
        NotPaidFn onNotPaid;
        bool pageOpened = false;
    };
    void Open(const std::string& page);
    void EndAwaiting();
    std::optional<Payment> _awaiting;
    // Numbers the payments, so an answer about an earlier one is not taken for the current one.
    int _payment = 0;
};
