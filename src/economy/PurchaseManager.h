#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/PurchaseJournal.h"
#include "engine/Routine.h"
#include "engine/SceneSingleton.h"
#include "net/Services.h"
#include "net/models/Purchase.h"

class MarketSession;
class StoreBackend;

// The one way to sell a product for real money, and to finish every sale as the store billing libraries
// ask of an app. In the three market builds a purchase is charged on the market's sheet, written to the
// purchase journal the moment the market reports it, consumed, and credited by the game server; each
// step is journalled and the entry leaves the journal only on the server's final answer. Passing
// failures are tried again with growing waits, with a notice that the purchase is being confirmed and
// one once it is. In the web-payment build the gateway's page takes the payment and the server credits
// it; the game asks how it ended when the player comes back.
//
// Each purchase carries its own result: exactly one of its callbacks follows, onCredited with the
// server's record or onFailed (cancelled, refused, or left for a later start), however many purchases
// are under way.
class PurchaseManager : public SceneSingleton<PurchaseManager> {
  public:
    using CreditedFn = std::function<void(const Models::CreditRecord& credited)>;
    using FailFn = std::function<void()>;
    // Starts a web payment of price (before × 10) for sku with the given description; one of the two
    // callbacks follows once the player is back from the payment page.
    using WebPayment = std::function<void(const std::string& sku, std::int32_t price,
                                          const std::string& description, CreditedFn, FailFn)>;

    // Consumes failing for a passing reason are tried this often in one run before the purchase is left
    // for the next start; credits are tried until the server answers.
    static constexpr int ConsumeTries = 4;
    static constexpr float FirstWaitSeconds = 1;
    static constexpr float LongestWaitSeconds = 30;

    // Credits go to services.server; the notices show in services.dialog.
    explicit PurchaseManager(Services services);
    ~PurchaseManager() override;

    // The five product ids of the markets: the four gold packs, then the wheel.
    static std::vector<std::string> ProductIds(const std::string& packagePrefix);

    void Start() override;
    // Prepares the build's market once; Start and CompleteUnfinished call it.
    void Prepare();
    void Purchase(const std::string& sku, CreditedFn onCredited, FailFn onFailed);
    // Finishes what an earlier run left: the journal's entries in order, and the purchases the market
    // still holds unconsumed. onDone once each has had its first try; those that must wait go on.
    void CompleteUnfinished(std::function<void()> onDone);

    // Set by the wiring before the first frame: the market's backend, the gateway for web payments, and
    // what every credit changes in the player's record (its own purchase's callback follows).
    std::unique_ptr<StoreBackend> backend;
    WebPayment webPayment;
    CreditedFn onAnyCredited;

  private:
    Services _services;
    struct Flow {
        CreditedFn onCredited;
        FailFn onFailed;
        // Runs once, at the first final answer or the first wait for a retry.
        std::function<void()> onFirstTry;
        int consumeTries = 0;
        int creditTries = 0;
        // The player was told that the purchase is being confirmed.
        bool told = false;
    };

    void OnPurchased(const PurchaseJournal::Entry& entry, Flow flow);
    void Advance(const std::string& token);
    void Consume(const PurchaseJournal::Entry& entry);
    void Credit(const PurchaseJournal::Entry& entry);
    void OnCreditAnswer(const std::string& token, std::int64_t status, const std::string& body);
    void Later(const std::string& token, int tries);
    Routine After(float seconds, std::string token);
    void Credited(const std::string& token, const Models::CreditRecord& record);
    void Failed(const std::string& token);
    void FirstTry(Flow& flow);
    void CompleteFrom(std::shared_ptr<std::vector<std::string>> tokens, std::size_t i,
                      std::function<void()> onDone);

    std::unique_ptr<MarketSession> _market;
    bool _prepared = false;
    // The purchases under way in this run, by token.
    std::map<std::string, Flow> _flows;
};
