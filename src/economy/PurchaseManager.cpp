/*
 * Carries a paid product from the market's receipt to the server's credit, keyed throughout by the
 * purchase's token. The journal holds how far a purchase has come; _flows holds its callbacks and
 * try counts for this run. Advance reads the journal and picks Consume or Credit, whose answers
 * record the next step, go through Later back to Advance, or end the flow in Credited or Failed.
 * CompleteUnfinished feeds the entries of earlier runs into the same path. Web payments use
 * neither the journal nor _flows.
 */
#include "economy/PurchaseManager.h"

#include <algorithm>
#include <cmath>

#include "economy/MarketSession.h"
#include "economy/ServerAnswer.h"
#include "economy/StoreBackend.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/Settings.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"

namespace {

void Notice(DialogBox* dialog, const std::string& text) {
    if (dialog) dialog->ShowInfo(text);
}

std::string ConfirmedText(const Models::CreditRecord& record) {
    if (record.amount > 0)
        return Localization::Format("dialog_purchase_confirmed", NumberFormat::Grouped(record.amount));
    return Localization::Get("dialog_purchase_confirmed_spin");
}

}  // namespace

PurchaseManager::PurchaseManager(Services services) : _services(services) {}
// Defined here because the header only forward-declares MarketSession and StoreBackend, and
// destroying their unique_ptr members needs the complete types.
PurchaseManager::~PurchaseManager() = default;

std::vector<std::string> PurchaseManager::ProductIds(const std::string& packagePrefix) {
    std::vector<std::string> ids;
    for (const char* suffix : {".goldpack1", ".goldpack2", ".goldpack3", ".goldpack4", ".fortuneWheel"})
        ids.push_back(packagePrefix + suffix);
    return ids;
}

void PurchaseManager::Start() {
    Prepare();
}

void PurchaseManager::Prepare() {
    // _prepared is set only once a backend exists, so a call made before the wiring can be
    // repeated later with effect.
    if (_prepared || !backend) return;
    _prepared = true;
    _market = std::make_unique<MarketSession>(static_cast<int>(GameConstant::Market), *backend,
                                              ProductIds(Settings::Current().packagePrefix),
                                              Settings::Current().billingKey);
}

void PurchaseManager::Purchase(const std::string& sku, CreditedFn onCredited, FailFn onFailed) {
    // Calling an empty std::function throws, so a no-op stands in and the failure paths below need
    // no check.
    if (!onFailed) onFailed = [] {};
    if (GameConstant::Market == Market::GOOGLE_PLAY) {
        const auto& list = GameConstant::ShopCoin;
        auto it = std::find_if(list.begin(), list.end(),
                               [&sku](const Models::ShopCoin& c) { return c.name == sku; });
        if (it == list.end() || !webPayment) {
            Log::Warning("web payment: no shop entry " + sku);
            return onFailed();
        }
        auto self = WeakRef<PurchaseManager>();
        webPayment(
            sku, it->price, Localization::Format("purchase_pay_ir", it->amount),
            [self, onCredited = std::move(onCredited)](const Models::CreditRecord& record) {
                // The player's record changes before the purchase's own callback, as in Credited.
                // If the manager is gone by then, only the purchase's own callback runs.
                if (auto* m = self.get(); m && m->onAnyCredited) m->onAnyCredited(record);
                if (onCredited) onCredited(record);
            },
            std::move(onFailed));
        return;
    }
    Prepare();
    if (!_market || !_market->available()) return onFailed();
    auto self = WeakRef<PurchaseManager>();
    _market->Buy(sku, [self, onCredited = std::move(onCredited), onFailed](
                          bool ok, const StoreBackend::Receipt& receipt, const std::string& error) mutable {
        auto* m = self.get();
        if (!m) return;
        // The token is the key of both the journal and _flows, so a receipt without one cannot be
        // followed further.
        if (!ok || receipt.token.empty()) {
            Log::Debug("market purchase failed: " + error);
            return onFailed();
        }
        Flow flow;
        flow.onCredited = std::move(onCredited);
        flow.onFailed = std::move(onFailed);
        m->OnPurchased({static_cast<std::int32_t>(GameConstant::Market), receipt.sku, receipt.token,
                        receipt.orderId, PurchaseJournal::Step::Purchased},
                       std::move(flow));
    });
}

void PurchaseManager::OnPurchased(const PurchaseJournal::Entry& entry, Flow flow) {
    // The receipt is on the disk before anything else happens to the purchase.
    if (!PurchaseJournal::Record(entry))
        Log::Error("a paid purchase could not be journalled; going on with it");
    // The flow must be in place before Advance, which may fail at once and needs the callback to
    // run. A failed Record does not stop this, as the entry is still held in memory.
    _flows[entry.token] = std::move(flow);
    Advance(entry.token);
}

void PurchaseManager::Advance(const std::string& token) {
    const PurchaseJournal::Entry* found = PurchaseJournal::Find(token);
    if (!found) return Failed(token);
    const PurchaseJournal::Entry entry = *found;
    // A consumed entry needs only the server, so this comes before the market check: a purchase
    // consumed at another market can still be credited here.
    if (entry.step == PurchaseJournal::Step::Consumed) return Credit(entry);
    // Only the market that sold it can consume a purchase; it waits for a run of that market's build.
    if (entry.market != static_cast<std::int32_t>(GameConstant::Market) || !_market || !_market->available())
        return Failed(token);
    Consume(entry);
}

void PurchaseManager::Consume(const PurchaseJournal::Entry& entry) {
    auto self = WeakRef<PurchaseManager>();
    _market->Consume(
        {entry.sku, entry.token, entry.orderId},
        [self, entry](bool ok, const StoreBackend::Receipt&, const std::string& error) {
            auto* m = self.get();
            if (!m) return;
            auto it = m->_flows.find(entry.token);
            if (it == m->_flows.end()) return;
            if (ok) {
                // The new step is recorded before the server is asked, so a restart goes straight
                // to Credit instead of consuming again.
                auto consumed = entry;
                consumed.step = PurchaseJournal::Step::Consumed;
                if (!PurchaseJournal::Record(consumed))
                    Log::Error("a consumed purchase could not be journalled; going on with it");
                return m->Credit(consumed);
            }
            Log::Warning("the market could not consume a purchase of " + entry.sku + ": " + error);
            // With ConsumeTries at 4, the first three failures wait 1, 2 and 4 seconds and the
            // fourth gives up. The entry stays in the journal as Purchased.
            if (++it->second.consumeTries >= ConsumeTries) return m->Failed(entry.token);
            m->Later(entry.token, it->second.consumeTries);
        });
}

void PurchaseManager::Credit(const PurchaseJournal::Entry& entry) {
    auto* server = _services.server;
    if (!server) return Failed(entry.token);
    auto self = WeakRef<PurchaseManager>();
    server->PurchaseCoin(entry.sku, entry.token,
                         [self, token = entry.token](std::int64_t status, const std::string& body) {
                             if (auto* m = self.get()) m->OnCreditAnswer(token, status, body);
                         });
}

void PurchaseManager::OnCreditAnswer(const std::string& token, std::int64_t status, const std::string& body) {
    auto it = _flows.find(token);
    const PurchaseJournal::Entry* entry = PurchaseJournal::Find(token);
    if (it == _flows.end() || !entry) return;
    const auto record = Models::Parse<Models::CreditRecord>(body);
    // A 2xx counts only if the record names this token and this product. A 200 carrying another
    // purchase's record makes expected false, and so leads to Retry.
    const bool expected = record && record->token == token && record->shopName == entry->sku;
    switch (ServerAnswer::Judge(status, expected)) {
        case ServerAnswer::Outcome::Done:
            return Credited(token, *record);
        case ServerAnswer::Outcome::Retry: {
            Flow& flow = it->second;
            if (!flow.told) Notice(_services.dialog, Localization::Get("dialog_purchase_confirming"));
            flow.told = true;
            Later(token, ++flow.creditTries);
            return;
        }
        case ServerAnswer::Outcome::Keep:
            Log::Warning("the server turned down the purchase of " + entry->sku + " (" +
                         std::to_string(status) + "); it is kept for the next start");
            Notice(_services.dialog, Localization::Get("dialog_purchase_kept"));
            return Failed(token);
        case ServerAnswer::Outcome::Drop:
            // Logged before Remove, because entry points into the journal and its sku may be gone
            // afterwards.
            Log::Warning("the server refused the purchase of " + entry->sku + " for good (" +
                         std::to_string(status) + ")");
            PurchaseJournal::Remove(token);
            return Failed(token);
    }
}

void PurchaseManager::Later(const std::string& token, int tries) {
    // Doubles with each try up to the cap: tries 1 to 5 wait 1, 2, 4, 8 and 16 seconds, while try
    // 6 would give 32 and is cut to 30.
    const float wait =
        std::min(LongestWaitSeconds, FirstWaitSeconds * std::pow(2.f, static_cast<float>(tries - 1)));
    if (auto it = _flows.find(token); it != _flows.end()) FirstTry(it->second);
    StartRoutine(After(wait, token));
}

// Takes the token by value, since the coroutine outlives the caller's reference.
Routine PurchaseManager::After(float seconds, std::string token) {
    co_await WaitSeconds{seconds};
    if (_flows.count(token)) Advance(token);
}

void PurchaseManager::Credited(const std::string& token, const Models::CreditRecord& record) {
    PurchaseJournal::Remove(token);
    auto it = _flows.find(token);
    if (it == _flows.end()) return;
    // Moved out and erased before the callbacks run, so a callback may start other purchases
    // without disturbing this flow, and a second answer for the token finds nothing to report.
    Flow flow = std::move(it->second);
    _flows.erase(it);
    if (onAnyCredited) onAnyCredited(record);
    if (flow.told) Notice(_services.dialog, ConfirmedText(record));
    if (flow.onCredited) flow.onCredited(record);
    FirstTry(flow);
}

// Ends the flow, not the purchase: the journal entry stays for a later start unless the caller
// removed it first, as the Drop case does.
void PurchaseManager::Failed(const std::string& token) {
    auto it = _flows.find(token);
    if (it == _flows.end()) return;
    Flow flow = std::move(it->second);
    _flows.erase(it);
    if (flow.onFailed) flow.onFailed();
    FirstTry(flow);
}

void PurchaseManager::FirstTry(Flow& flow) {
    // Emptied before the call, so later retries and the final answer find nothing left to run.
    if (auto first = std::exchange(flow.onFirstTry, nullptr)) first();
}

void PurchaseManager::CompleteUnfinished(std::function<void()> onDone) {
    Prepare();
    auto self = WeakRef<PurchaseManager>();
    auto run = [self, onDone = std::move(onDone)] {
        auto* m = self.get();
        if (!m) return;
        auto tokens = std::make_shared<std::vector<std::string>>();
        for (const auto& e : PurchaseJournal::All()) tokens->push_back(e.token);
        m->CompleteFrom(tokens, 0, onDone);
    };
    if (!_market || !_market->available()) return run();
    // A kill between the charge and the journal leaves the purchase only at the market.
    _market->Inventory([run](bool, const std::vector<StoreBackend::Receipt>& unconsumed) {
        // Tokens already in the journal are skipped: recording them as Purchased would set a
        // Consumed entry back a step.
        for (const auto& r : unconsumed)
            if (!r.token.empty() && !PurchaseJournal::Find(r.token))
                PurchaseJournal::Record({static_cast<std::int32_t>(GameConstant::Market), r.sku, r.token,
                                         r.orderId, PurchaseJournal::Step::Purchased});
        run();
    });
}

// Starts one entry and moves to the next from its onFirstTry. With consumed entries A and B, if
// A's credit gets a 503, Later runs A's hook, B starts at once, and A is tried again after 1
// second. Tokens with a flow under way are passed over, as a new Flow would replace their
// callbacks.
void PurchaseManager::CompleteFrom(std::shared_ptr<std::vector<std::string>> tokens, std::size_t i,
                                   std::function<void()> onDone) {
    while (i < tokens->size() && (_flows.count((*tokens)[i]) || !PurchaseJournal::Find((*tokens)[i]))) ++i;
    if (i >= tokens->size()) {
        if (onDone) onDone();
        return;
    }
    const std::string token = (*tokens)[i];
    Flow flow;
    // The player learns how a purchase of an earlier run ended.
    flow.told = true;
    flow.onFirstTry = [self = WeakRef<PurchaseManager>(), tokens, i, onDone] {
        if (auto* m = self.get()) m->CompleteFrom(tokens, i + 1, onDone);
    };
    _flows[token] = std::move(flow);
    Advance(token);
}
