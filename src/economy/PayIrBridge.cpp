/*
 * Takes a web payment from order to outcome: GetPayIrToken gives the user token, a POST to the
 * gateway gives the page token, Open shows the page, and OnFocusGained asks the server for the
 * state. One payment at a time is held in _awaiting and numbered by _payment; an answer carrying
 * an older number is dropped. Whoever ends a payment empties _awaiting before calling back, so a
 * payment gets at most one of its callbacks.
 */
#include "economy/PayIrBridge.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/Settings.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

namespace {

// The gateway's token becomes part of the page address: letters, digits, '-' and '_' only, so that it
// cannot lead the browser anywhere but the gateway's payment page.
bool IsPageToken(const std::string& token) {
    // isalnum is undefined for negative values, which a plain char can hold; taking unsigned char
    // keeps bytes above 127 in range.
    return !token.empty() && token.size() <= 256 &&
           std::all_of(token.begin(), token.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

void Notice(const std::string& text) {
    if (auto* dialog = DialogBox::Instance()) dialog->ShowInfo(text);
}

}  // namespace

PayIrBridge& PayIrBridge::Instance() {
    static PayIrBridge bridge;
    return bridge;
}

PayIrBridge::PayIrBridge()
    : apiKey(Settings::Current().gatewayApiKey),
      redirectUri(Settings::Current().gatewayRedirectUri),
      gatewayUri(Settings::Current().gatewayUri) {}

std::string PayIrBridge::PaymentJson(const std::string& api, std::int32_t price, const std::string& redirect,
                                     const std::string& description) {
    // The gateway takes a 32-bit amount; a price whose tenfold does not fit is sent at the limit and the
    // gateway's own check on the amount refuses it rather than charging a wrapped figure.
    const std::int64_t tenfold = static_cast<std::int64_t>(price) * 10;
    // A price of 5000 is sent as 50000; 300000000 gives 3000000000, which is held at 2147483647.
    // The product is 64 bits wide, so the multiplication itself cannot overflow.
    const auto amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        tenfold, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // ordered_json keeps the members in the order they are added; plain json would sort them by
    // name.
    nlohmann::ordered_json j;
    j["api"] = api;
    j["amount"] = amount;
    j["redirect"] = redirect;
    j["mobile"] = nullptr;
    j["factorNumber"] = nullptr;
    j["description"] = description;
    j["validCardNumber"] = nullptr;
    return j.dump();
}

void PayIrBridge::EndAwaiting() {
    auto payment = std::exchange(_awaiting, std::nullopt);
    if (payment && payment->onNotPaid) payment->onNotPaid();
}

void PayIrBridge::Purchase(const std::string& sku, std::int32_t amount, const std::string& description,
                           PaidFn onPaid, NotPaidFn onNotPaid) {
    // The earlier payment is told first that it was not paid, and the new number then makes its
    // late answers stale.
    EndAwaiting();
    const int payment = ++_payment;
    _awaiting = Payment{"", std::move(onPaid), std::move(onNotPaid), false};
    ServerManager::Instance()->GetPayIrToken(
        sku,
        [this, payment, amount, description](std::string userToken) {
            if (payment != _payment || !_awaiting) return;
            _awaiting->userToken = userToken;
            RequestManager& http = requests ? *requests : RequestManager::Instance();
            // Copied so that the page opens at the gateway that was asked, even if gatewayUri
            // changes before the answer.
            const std::string base = gatewayUri;
            http.Send(
                RequestMethod::POST, base + "/pg/send",
                [this, payment, base](std::int64_t status, std::string text) {
                    if (payment != _payment || !_awaiting) return;
                    const auto j = nlohmann::json::parse(text, nullptr, false);
                    if (status != 200) {
                        const bool readable =
                            j.is_object() && j.value("errorCode", nlohmann::json()).is_number();
                        Log::Debug(readable ? std::to_string(j["errorCode"].get<std::int64_t>()) + " " +
                                                  j.value("errorMessage", std::string())
                                            : "gateway refused the payment: " + std::to_string(status));
                        return EndAwaiting();
                    }
                    // The order of the checks matters: reading a missing key of a const object is
                    // undefined behaviour, so contains comes before j["token"]. Text that is not
                    // JSON parses to a discarded value and stops at is_object.
                    if (!j.is_object() || !j.contains("token") || !j["token"].is_string() ||
                        !IsPageToken(j["token"].get<std::string>())) {
                        Log::Debug("gateway answer cannot be read");
                        return EndAwaiting();
                    }
                    Open(base + "/pg/" + j["token"].get<std::string>());
                },
                "", PaymentJson(apiKey, amount, redirectUri + userToken, description));
        },
        [this, payment] {
            if (payment == _payment) EndAwaiting();
        });
}

void PayIrBridge::Open(const std::string& page) {
    // Callers must have checked _awaiting. The mark is set even when no browser opens, because the
    // player may still pay by hand and OnFocusGained has to ask after it.
    _awaiting->pageOpened = true;
    // Without a browser to hand the page to, the player opens it by hand.
    if (!Application::OpenUrl(page)) Notice(Localization::Format("dialog_open_address", page));
}

void PayIrBridge::OnFocusGained() {
    if (!_awaiting || !_awaiting->pageOpened) return;
    const int payment = _payment;
    ServerManager::Instance()->GetPayIrState(
        _awaiting->userToken,
        [this, payment](Models::PaymentState state) {
            // Two returns to the window can both ask; the first answer empties _awaiting and the
            // second stops here.
            if (payment != _payment || !_awaiting) return;
            auto done = std::exchange(_awaiting, std::nullopt);
            // Only "paid" counts; any other state ends the payment as not paid.
            if (state.state != "paid") {
                Notice(Localization::Get("dialog_payment_not_completed"));
                if (done->onNotPaid) done->onNotPaid();
                return;
            }
            Notice(state.amount > 0
                       ? Localization::Format("dialog_payment_received", NumberFormat::Grouped(state.amount))
                       : Localization::Get("dialog_payment_received_spin"));
            if (done->onPaid)
                done->onPaid({state.shopName, state.amount, state.gold, state.paidSpins, done->userToken});
        },
        // No answer: the next return to the window asks again.
        [] { Log::Warning("the server could not say how the web payment ended"); });
}
