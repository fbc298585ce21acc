/*
 * Ties each send to the pending list: the entry is stored first, and the server's answer decides
 * whether it is removed. Credit sends one new purchase, while ResendPending walks a copy of the
 * list, starting each send only when the one before has been answered.
 */
#include "economy/PurchaseCredit.h"

#include <memory>
#include <vector>

#include "economy/PendingPurchases.h"
#include "engine/Log.h"
#include "net/ServerManager.h"

namespace {

void Send(const PendingPurchases::Entry& entry, std::function<void()> onCredited,
          std::function<void()> onOther) {
    auto* server = ServerManager::Instance();
    if (!server) {
        // The entry stays stored, and onOther still runs so that a resend chain reaches its end.
        if (onOther) onOther();
        return;
    }
    const std::string token = entry.token;
    // Shared because two of the callbacks below need the same function, and it can be moved into
    // only one of them.
    auto other = std::make_shared<std::function<void()>>(std::move(onOther));
    server->PurchaseCoin(
        entry.sku, token,
        [token, onCredited = std::move(onCredited)] {
            // Removed before the caller is told, so a caller that looks at the pending list no
            // longer finds this token.
            PendingPurchases::Remove(token);
            if (onCredited) onCredited();
        },
        [other] {
            if (*other) (*other)();
        },
        [token, sku = entry.sku, other] {
            Log::Warning("the server refused the purchase of " + sku + "; it is not sent again");
            PendingPurchases::Remove(token);
            if (*other) (*other)();
        });
}

void ResendFrom(std::shared_ptr<std::vector<PendingPurchases::Entry>> list, std::size_t i,
                std::function<void()> onDone) {
    if (i >= list->size()) {
        if (onDone) onDone();
        return;
    }
    // Passed for both outcomes, so one refused or unanswered token does not hold up those after
    // it.
    auto next = [list, i, onDone] { ResendFrom(list, i + 1, onDone); };
    Send((*list)[i], next, next);
}

}  // namespace

void PurchaseCredit::Credit(const std::string& sku, const std::string& token,
                            std::function<void()> onCredited) {
    if (!PendingPurchases::Add({sku, token}))
        Log::Error("a paid purchase could not be stored; sending it now");
    Send({sku, token}, std::move(onCredited), {});
}

void PurchaseCredit::ResendPending(std::function<void()> onDone) {
    // All returns a copy, so the index stays valid while answers remove entries from the live
    // list.
    ResendFrom(std::make_shared<std::vector<PendingPurchases::Entry>>(PendingPurchases::All()), 0,
               std::move(onDone));
}
