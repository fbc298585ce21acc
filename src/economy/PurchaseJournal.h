#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every real-money purchase from the moment its market reports it until the game server's final answer:
// one entry per purchase (market, product, token, order) with the last step it reached. The journal is
// one JSON file of the data directory, rewritten atomically and flushed to the disk (file and folder) at
// every change, so a purchase survives a kill between any two steps. Without a file (tests, before
// start-up) it lives in memory only. A damaged file reads as empty and is logged, and is kept aside
// rather than overwritten, so that no token in it is lost for good. The list that earlier versions kept
// ("pending-purchases.json" beside it: consumed tokens not yet credited) is taken over at start.
// Every advert played to its end waits in the same file, under its own key, until the server answers its
// reward's claim: a kill between the advert's end and that answer leaves the reward for the next start.
class PurchaseJournal {
  public:
    PurchaseJournal() = delete;

    enum class Step {
        // Charged by the market, not yet consumed.
        Purchased,
        // Consumed at the market; the game server has not given its final answer.
        Consumed,
    };
    struct Entry {
        std::int32_t market = 0;
        std::string sku;
        std::string token;
        std::string orderId;
        Step step = Step::Purchased;
        bool operator==(const Entry&) const = default;
    };

    // legacyMarket: the market the entries of the earlier list were bought at.
    static void SetFile(const std::string& path, std::int32_t legacyMarket = 0);
    static std::vector<Entry> All();
    static const Entry* Find(const std::string& token);
    // Adds the entry, or moves the one with its token to its step. False when the journal could not be
    // written; the entry is still held for this run.
    static bool Record(const Entry& entry);
    static void Remove(const std::string& token);

    // An advert played to its end, and the reward token the network handed out for it (empty until then).
    struct Advert {
        std::string adId;
        std::string rewardToken;
        bool operator==(const Advert&) const = default;
    };
    static std::vector<Advert> Adverts();
    // Adds the advert, or gives the one with its id its token. False when the journal could not be
    // written; the advert is still held for this run.
    static bool RecordAdvert(const Advert& advert);
    static void RemoveAdvert(const std::string& adId);
};
