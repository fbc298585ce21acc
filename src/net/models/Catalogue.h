#pragma once
// Catalogue records the server hands out: arenas, shop offers, skins, inbox, leaderboard, single numbers,
// gift codes and friend-match invitations.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/models/Json.h"

enum class Market : std::int32_t { CAFE_BAZAAR = 0, IRAN_APPS = 1, CHAR_KHOONEH = 2, GOOGLE_PLAY = 3 };
enum class AssetType : std::int32_t { PIECE = 0, WALL = 1, AVATAR = 2 };
enum class InboxType : std::int32_t { DEFAULT = 0, URL = 1, FRIEND_REQUEST = 2 };
// FREE: free gold on a countdown; FORTUNE: a paid wheel spin on a countdown; DEFAULT: gold bought with money.
enum class ShopType : std::int32_t { FREE = 0, FORTUNE = 1, DEFAULT = 2 };

namespace Models {

using ::AssetType;
using ::InboxType;
using ::Market;
using ::ShopType;

// One arena; `matchName` is also its title key and arena name. Rewards of 0 or less mean none.
struct Match {
    std::string matchName;
    std::int32_t entrance = 0;
    std::int32_t winGold = 0;
    std::int32_t loseGold = 0;
    std::int32_t winXp = 0;
    std::int32_t loseXp = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("matchName", s.matchName);
        v("entrance", s.entrance);
        v("winGold", s.winGold);
        v("loseGold", s.loseGold);
        v("winXp", s.winXp);
        v("loseXp", s.loseXp);
    }
};

// One gold offer; `name` is the market product id of paid offers and keys the countdown of timed ones.
struct ShopCoin {
    std::string name;
    std::int32_t amount = 0;
    std::int32_t price = 0;
    bool hasPurchased = false;
    float remainingTime = 0;
    ShopType shopType = ShopType::FREE;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("name", s.name);
        v("amount", s.amount);
        v("price", s.price);
        v("hasPurchased", s.hasPurchased);
        v("remainingTime", s.remainingTime);
        v("shopType", s.shopType);
    }
};

// One skin; `name` is its picture name (and, for walls, the wall name sent in wall events).
struct Asset {
    std::uint32_t ID = 0;
    AssetType assetType = AssetType::PIECE;
    std::int32_t price = 0;
    std::string name;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("assetType", s.assetType);
        v("price", s.price);
        v("name", s.name);
    }
};

struct Inbox {
    std::string title;
    std::string message;
    std::string url;
    InboxType inboxType = InboxType::DEFAULT;
    std::uint32_t friendId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("title", s.title);
        v("message", s.message);
        v("url", s.url);
        v("inboxType", s.inboxType);
        v("friendId", s.friendId);
    }
};

struct Leaderboard {
    std::int32_t rank = 0;
    std::string name;
    std::int32_t score = 0;
    std::uint32_t userId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("rank", s.rank);
        v("name", s.name);
        v("score", s.score);
        v("userId", s.userId);
    }
};

// A single number: the lowest accepted client version, or the seconds until an offer comes back.
struct Config {
    std::string key;
    std::int32_t value = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("key", s.key);
        v("value", s.value);
    }
};

// A purchase at the market stand-in: the product and the purchase token the market issued for it.
struct MarketReceipt {
    std::string sku;
    std::string token;
    std::string orderId;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("sku", s.sku);
        v("token", s.token);
        v("orderId", s.orderId);
    }
};

PW_JSON_RECORD(Match)
PW_JSON_RECORD(MarketReceipt)
PW_JSON_RECORD(ShopCoin)
PW_JSON_RECORD(Asset)
PW_JSON_RECORD(Inbox)
PW_JSON_RECORD(Leaderboard)
PW_JSON_RECORD(Config)

}  // namespace Models

// The reply to a redeemed gift code.
struct GiftCode {
    std::string code;
    std::int32_t amount = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("code", s.code);
        v("amount", s.amount);
    }
};

// The match both players of a friend match ask for: "friend_" followed by the inviter's ID.
inline constexpr std::string_view kFriendMatchPrefix = "friend_";
inline std::string FriendMatchName(std::uint32_t inviterId) {
    return std::string(kFriendMatchPrefix) + std::to_string(inviterId);
}
// Whether a match name holds a friend match's.
inline bool IsFriendMatchName(std::string_view matchName) {
    return matchName.find(kFriendMatchPrefix) != std::string_view::npos;
}

// A friend-match invitation; `matchName` is FriendMatchName(userId).
struct StartMatch {
    std::uint32_t userId = 0;
    std::string userName;
    std::uint32_t friendId = 0;
    std::string matchName;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("userId", s.userId);
        v("userName", s.userName);
        v("friendId", s.friendId);
        v("matchName", s.matchName);
    }
};

PW_JSON_RECORD(GiftCode)
PW_JSON_RECORD(StartMatch)
