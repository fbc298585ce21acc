#pragma once
#include <string>
#include <vector>

// Market purchases already paid for whose token the game server has not yet confirmed. Kept in one JSON
// file of the data directory, rewritten atomically at every change, so that a purchase survives a lost
// answer, a crash or a closed game and is sent again at the next sign-in. Without a file (tests, before
// start-up) the list lives in memory only. A damaged file reads as empty and is logged, and is kept
// aside rather than overwritten, so that no token in it is lost for good.
class PendingPurchases {
  public:
    PendingPurchases() = delete;
    struct Entry {
        std::string sku;
        std::string token;
        bool operator==(const Entry&) const = default;
    };

    static void SetFile(const std::string& path);
    static std::vector<Entry> All();
    // False when the list could not be written; the entry is still held for this run.
    static bool Add(const Entry& entry);
    static void Remove(const std::string& token);
};
