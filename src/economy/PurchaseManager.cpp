/*
 * Hides the market differences behind one Purchase call. Start builds the billing object for the
 * configured market and routes its events to the On... handlers; Purchase stores the caller's two
 * callbacks and starts the flow. A successful buy is followed by a consume, and only the consume's
 * success reaches the caller's success callback, while a failure of either step reaches the
 * failure callback. There is one pair of stored callbacks, so a new purchase should wait until the
 * previous one has ended. Google Play builds no billing object and goes through webPayment.
 */
#include "economy/PurchaseManager.h"

#include <algorithm>

#include "economy/MarketBillings.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/GameConstant.h"

// Defined here, where MarketBillings.h has made the billing classes complete; the header only
// declares them, and unique_ptr needs the full type to delete one.
PurchaseManager::PurchaseManager() = default;
PurchaseManager::~PurchaseManager() = default;

std::vector<std::string> PurchaseManager::ProductIds(const std::string& packagePrefix) {
    std::vector<std::string> ids;
    for (const char* suffix : {".goldpack1", ".goldpack2", ".goldpack3", ".goldpack4", ".fortuneWheel"})
        ids.push_back(packagePrefix + suffix);
    return ids;
}

void PurchaseManager::Start() {
    // With no backend no billing object is made, and a later market purchase fails as "market not
    // prepared".
    if (!backend) return;
    // The events capture this weak reference and test it on each call, so one that arrives after
    // the manager is gone does nothing.
    auto self = WeakRef<PurchaseManager>();
    switch (GameConstant::Market) {
        case Market::CAFE_BAZAAR: {
            _cafeBazaar = std::make_unique<CafeBazaarBridge>(*backend);
            // The bridge refuses a sku outside this list, so callers must pass the full id, prefix
            // included, such as the prefix followed by ".goldpack1".
            _cafeBazaar->Init(ProductIds(Settings::Current().packagePrefix));
            _cafeBazaar->productInfoEvent = [self](const std::string& info) {
                if (self) self->OnGetProductInfo(info);
            };
            _cafeBazaar->consumeFailedEvent = [self](const std::string& e) {
                if (self) self->OnConsumeFailed(e);
            };
            _cafeBazaar->consumeSucceededEvent = [self](const std::string& sku, const std::string& token) {
                if (self) self->OnConsumeSucceed(sku, token);
            };
            _cafeBazaar->purchaseFailedEvent = [self](const std::string& e) {
                if (self) self->OnPurchaseFailed(e);
            };
            _cafeBazaar->purchaseSucceededEvent = [self](const std::string& sku, const std::string& token) {
                if (self) self->OnPurchseSucceed(sku, token);
            };
            break;
        }
        case Market::IRAN_APPS: {
            _iranAppsHelper = std::make_unique<IranAppsBilling>(*backend);
            _iranAppsHelper->SetUpBilling();
            _iranAppsHelper->buySucceeded = [self](const std::string& sku, const std::string& token) {
                if (self) self->OnPurchseSucceed(sku, token);
            };
            _iranAppsHelper->buyFailed = [self](const std::string& e) {
                if (self) self->OnPurchaseFailed(e);
            };
            _iranAppsHelper->consumeSucceeded = [self](const std::string& sku, const std::string& token) {
                if (self) self->OnConsumeSucceed(sku, token);
            };
            _iranAppsHelper->consumeFailed = [self](const std::string& e) {
                if (self) self->OnConsumeFailed(e);
            };
            break;
        }
        case Market::CHAR_KHOONEH: {
            _charkhoneh = std::make_unique<CharkhonehBilling>(*backend);
            _charkhoneh->Init(Settings::Current().billingKey);
            _charkhoneh->QueryInventory();
            // This library hands over the whole purchase, so the consume starts right here and
            // OnPurchseSucceed is not used for this market.
            _charkhoneh->purchaseFinished = [self](const CharkhonehBilling::Result& result,
                                                   const CharkhonehBilling::Purchase& purchase) {
                auto* m = self.get();
                if (!m) return;
                if (!result.success) return m->OnPurchaseFailed(result.message);
                m->_charkhoneh->Consume(purchase);
            };
            _charkhoneh->consumeFinished = [self](const CharkhonehBilling::Result& result,
                                                  const CharkhonehBilling::Purchase& purchase) {
                auto* m = self.get();
                if (!m) return;
                if (!result.success) return m->OnConsumeFailed(result.message);
                m->OnConsumeSucceed(purchase.sku, purchase.token);
            };
            break;
        }
        case Market::GOOGLE_PLAY:
            break;
    }
}

void PurchaseManager::Purchase(const std::string& sku, SucceedFn onPurchseSucceed, FailFn onPurchaseFailed) {
    // Handled before the callbacks are stored, since this path never calls them.
    if (GameConstant::Market == Market::GOOGLE_PLAY) {
        const auto& list = GameConstant::ShopCoin;
        auto it = std::find_if(list.begin(), list.end(),
                               [&sku](const Models::ShopCoin& c) { return c.name == sku; });
        if (it == list.end()) {
            Log::Warning("web payment: no shop entry " + sku);
            return;
        }
        // The price goes on as listed; the multiplication by ten happens where the gateway request
        // is built.
        if (webPayment) webPayment(sku, it->price, Localization::Format("purchase_pay_ir", it->amount));
        return;
    }
    // Empty functions are replaced by ones that do nothing, so the handlers can call the stored
    // pair without a check.
    _onPurchseSucceed =
        onPurchseSucceed ? std::move(onPurchseSucceed) : [](const std::string&, const std::string&) {};
    _onPurchaseFailed = onPurchaseFailed ? std::move(onPurchaseFailed) : [] {};
    // Start fills at most one of these pointers, so the order of the tests does not matter. The
    // callbacks are already stored because a purchase may fail before this call returns, for
    // instance on an unregistered sku.
    if (_cafeBazaar)
        _cafeBazaar->Purchase(sku);
    else if (_iranAppsHelper)
        _iranAppsHelper->Buy(sku, "", true);
    else if (_charkhoneh)
        _charkhoneh->LaunchPurchaseFlow(sku, "");
    else
        OnPurchaseFailed("market not prepared");
}

void PurchaseManager::OnPurchseSucceed(const std::string&, const std::string& token) {
    // The caller is not told yet; success is reported after the consume. IranApps needs the token
    // passed in, whereas the Cafe Bazaar bridge uses the one it kept.
    if (_iranAppsHelper)
        _iranAppsHelper->Consume(token);
    else if (_cafeBazaar)
        _cafeBazaar->ConsumeProduct();
}

void PurchaseManager::OnPurchaseFailed(const std::string&) {
    // Called through a copy because the callback may start another purchase, which would overwrite
    // the stored function while it is running.
    auto fail = _onPurchaseFailed;
    fail();
}

void PurchaseManager::OnConsumeSucceed(const std::string& sku, const std::string& token) {
    // Copied for the same reason as in OnPurchaseFailed.
    auto succeed = _onPurchseSucceed;
    succeed(sku, token);
}

void PurchaseManager::OnConsumeFailed(const std::string&) {
    // A failed consume ends the purchase as failed for the caller, even though the buy step before
    // it succeeded.
    auto fail = _onPurchaseFailed;
    fail();
}

void PurchaseManager::OnGetProductInfo(const std::string&) {}
