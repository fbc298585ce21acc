/*
 * Each struct is a plain value whose Fields template lists its members once, and Models::Write
 * walks that list to build the body. S is deduced as const when writing and mutable when reading,
 * so one list serves both directions. The string literals, not the C++ names, are the JSON keys.
 */
#pragma once
// Bodies of the REST requests, written as compact JSON with their members in this order.
#include <cstdint>
#include <string>
#include <vector>

#include "net/models/Avatar.h"
#include "net/models/Catalogue.h"
#include "net/models/Json.h"

namespace Models {

struct RegisterStruct {
    std::string deviceId;
    std::string name;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("name", s.name);
    }
};

struct GiftCodeStruct {
    std::string code;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("code", s.code);
    }
};

struct AvatarStruct {
    std::vector<UserAvatar> avatars;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        // Each part becomes a nested object through UserAvatar::Fields; an empty list is written
        // as {"avatars":[]}, not left out.
        v("avatars", s.avatars);
    }
};

struct FortuneStruct {
    std::string shopName;
    std::string token;
    std::int32_t amount = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("shopName", s.shopName);
        v("token", s.token);
        v("amount", s.amount);
    }
};

struct purchaseCoinStruct {
    std::string shopName;
    std::string token;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("shopName", s.shopName);
        v("token", s.token);
    }
};

struct PurchaseAssetStruct {
    std::uint32_t assetId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("assetId", s.assetId);
    }
};

struct InfoStruct {
    // Writing skips no member, so an id left unset goes out as {"userId":0}.
    std::uint32_t userId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("userId", s.userId);
    }
};

struct SelectAssetStruct {
    std::uint32_t assetId = 0;
    AssetType assetType = AssetType::PIECE;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("assetId", s.assetId);
        // Goes out as its number: asset 7 with WALL gives {"assetId":7,"assetType":1}.
        v("assetType", s.assetType);
    }
};

struct PayIrTokenStruct {
    std::string sku;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("sku", s.sku);
    }
};

// These must stay in the records' namespace, where argument-dependent lookup finds the to_json and
// from_json they define. Write works without them; nlohmann's own j = record does not.
PW_JSON_RECORD(RegisterStruct)
PW_JSON_RECORD(GiftCodeStruct)
PW_JSON_RECORD(AvatarStruct)
PW_JSON_RECORD(FortuneStruct)
PW_JSON_RECORD(purchaseCoinStruct)
PW_JSON_RECORD(PurchaseAssetStruct)
PW_JSON_RECORD(InfoStruct)
PW_JSON_RECORD(SelectAssetStruct)
PW_JSON_RECORD(PayIrTokenStruct)

}  // namespace Models
