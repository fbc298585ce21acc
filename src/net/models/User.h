#pragma once
// The signed-in user, other players' profiles and the player entries of a match.
#include <cstdint>
#include <string>
#include <vector>

#include "net/models/Avatar.h"
#include "net/models/Json.h"

namespace Models {

// Ownership of one skin: `assetId` is the owned Asset's ID.
struct UserAsset {
    std::uint32_t ID = 0;
    std::uint32_t assetId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("assetId", s.assetId);
    }
};

struct UserFriend {
    std::uint32_t friendId = 0;
    std::string friendName;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("friendId", s.friendId);
        v("friendName", s.friendName);
    }
};

struct FreeCoinVideo {
    bool isClaim = false;
    std::int32_t amount = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("isClaim", s.isClaim);
        v("amount", s.amount);
    }
};

// Today's free-gold video slots; a remainingTime of 0 or less means no countdown runs.
struct FreeCoinVideoList {
    std::vector<FreeCoinVideo> freeCoinVideos;
    float remainingTime = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("freeCoinVideos", s.freeCoinVideos);
        v("remainingTime", s.remainingTime);
    }
};

struct User {
    std::uint32_t ID = 0;
    std::string deviceId;
    std::string name;
    std::int32_t gold = 0;
    std::int32_t trophy = 0;
    std::int32_t win = 0;
    std::int32_t lose = 0;
    std::int32_t xp = 0;
    std::string tag;
    std::vector<UserAsset> userAssets;
    FreeCoinVideoList freeCoinVideoList;
    std::vector<UserFriend> userFriends;
    std::vector<UserAvatar> avatarItems;
    std::uint32_t pieceId = 0;
    std::uint32_t wallId = 0;
    std::uint32_t avatarId = 0;
    // Wheel spins bought and not yet spun.
    std::int32_t paidSpins = 0;

    // The current user of the process, an empty user until one is set. Records are plain values, so
    // making a User does not replace the current one; the sign-in sets it with SetInstance.
    static User& Instance();
    static void SetInstance(User user);

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("deviceId", s.deviceId);
        v("name", s.name);
        v("gold", s.gold);
        v("trophy", s.trophy);
        v("win", s.win);
        v("lose", s.lose);
        v("xp", s.xp);
        v("tag", s.tag);
        v("userAssets", s.userAssets);
        v("freeCoinVideoList", s.freeCoinVideoList);
        v("userFriends", s.userFriends);
        v("avatarItems", s.avatarItems);
        v("pieceId", s.pieceId);
        v("wallId", s.wallId);
        v("avatarId", s.avatarId);
        v("paidSpins", s.paidSpins);
    }
};

// Another player's public profile.
struct UserInfo {
    std::uint32_t ID = 0;
    std::string deviceId;
    std::string name;
    std::int32_t gold = 0;
    std::int32_t trophy = 0;
    std::int32_t win = 0;
    std::int32_t lose = 0;
    std::int32_t xp = 0;
    std::string tag;
    std::uint32_t pieceId = 0;
    std::uint32_t wallId = 0;
    std::vector<UserAvatar> avatarItems;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("deviceId", s.deviceId);
        v("name", s.name);
        v("gold", s.gold);
        v("trophy", s.trophy);
        v("win", s.win);
        v("lose", s.lose);
        v("xp", s.xp);
        v("tag", s.tag);
        v("pieceId", s.pieceId);
        v("wallId", s.wallId);
        v("avatarItems", s.avatarItems);
    }
};

// One player of a match as the in-match channel announces it.
struct TinyUser {
    std::string deviceId;
    std::string name;
    bool isBot = false;
    std::string matchId;
    std::uint32_t pieceId = 0;
    std::uint32_t wallId = 0;
    std::vector<UserAvatar> userAvatars;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("deviceId", s.deviceId);
        v("name", s.name);
        v("isBot", s.isBot);
        v("matchId", s.matchId);
        v("pieceId", s.pieceId);
        v("wallId", s.wallId);
        v("userAvatars", s.userAvatars);
    }
};

PW_JSON_RECORD(UserAsset)
PW_JSON_RECORD(UserFriend)
PW_JSON_RECORD(FreeCoinVideo)
PW_JSON_RECORD(FreeCoinVideoList)
PW_JSON_RECORD(User)
PW_JSON_RECORD(UserInfo)
PW_JSON_RECORD(TinyUser)

}  // namespace Models
