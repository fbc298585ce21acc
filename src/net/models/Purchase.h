#pragma once
// The answers of the game server and of the market and advert stand-ins about paid and rewarded gold.
#include <cstdint>
#include <string>
#include <vector>

#include "net/models/Catalogue.h"
#include "net/models/Json.h"

namespace Models {

// What crediting a market token changed: the gold this purchase added (0 for a wheel spin) and the
// player's balance and unspent paid spins now. The server names the token it credited.
struct CreditRecord {
    std::string shopName;
    std::int32_t amount = 0;
    std::int32_t gold = -1;
    std::int32_t paidSpins = -1;
    std::string token;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("shopName", s.shopName);
        v("amount", s.amount);
        v("gold", s.gold);
        v("paidSpins", s.paidSpins);
        v("token", s.token);
    }
};

// How a web payment ended ("paid", "open" or "failed"), with what its credit changed.
struct PaymentState {
    std::string state;
    std::string shopName;
    std::int32_t amount = 0;
    std::int32_t gold = -1;
    std::int32_t paidSpins = -1;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("state", s.state);
        v("shopName", s.shopName);
        v("amount", s.amount);
        v("gold", s.gold);
        v("paidSpins", s.paidSpins);
    }
};

// A claimed spin or advert reward: the countdown (key, value) and, from a server that says so, the
// prize it drew (-1: none named), the gold paid, and the balance and unspent paid spins after it.
struct RewardClaim {
    std::string key;
    std::int32_t value = 0;
    std::int32_t prize = -1;
    std::int32_t amount = -1;
    std::int32_t gold = -1;
    std::int32_t paidSpins = -1;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("key", s.key);
        v("value", s.value);
        v("prize", s.prize);
        v("amount", s.amount);
        v("gold", s.gold);
        v("paidSpins", s.paidSpins);
    }
};

// The market's purchases charged and not yet consumed.
struct MarketInventory {
    std::vector<MarketReceipt> purchases;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("purchases", s.purchases);
    }
};

PW_JSON_RECORD(CreditRecord)
PW_JSON_RECORD(PaymentState)
PW_JSON_RECORD(RewardClaim)
PW_JSON_RECORD(MarketInventory)

}  // namespace Models
