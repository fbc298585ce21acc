#pragma once
// The avatar catalogue and the avatar parts a player owns.
#include <cstdint>
#include <string>
#include <vector>

#include "net/models/Json.h"

enum class AvatarContentType : std::int32_t {
    HAIR = 0,
    EYEBROW = 1,
    NOSE = 2,
    BEARD = 3,
    LIPS = 4,
    SHIRT = 5,
    HAT = 6,
    GLASSES = 7,
    BODY = 8,
    PUPIL = 9,
    EYE = 10,
};

namespace Models {

using ::AvatarContentType;

// One avatar part owned by a player; `color` is RRGGBB without "#".
struct UserAvatar {
    std::uint32_t ID = 0;
    AvatarContentType contentType = AvatarContentType::HAIR;
    std::string name;
    std::string color;
    bool use = false;

    friend bool operator==(const UserAvatar&, const UserAvatar&) = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("contentType", s.contentType);
        v("name", s.name);
        v("color", s.color);
        v("use", s.use);
    }
};

// One colour choice; `code` is an HTML colour text such as "#A0B1C2".
struct AvatarColor {
    std::uint32_t ID = 0;
    std::string name;
    std::string code;
    std::uint32_t avatarContentId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("name", s.name);
        v("code", s.code);
        v("avatarContentId", s.avatarContentId);
    }
};

struct AvatarItem {
    std::uint32_t ID = 0;
    std::string name;
    std::int32_t price = 0;
    std::uint32_t avatarContentId = 0;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("ID", s.ID);
        v("name", s.name);
        v("price", s.price);
        v("avatarContentId", s.avatarContentId);
    }
};

// One part kind with its choices; an empty colour list means white.
struct AvatarContent {
    std::string name;
    AvatarContentType contentType = AvatarContentType::HAIR;
    std::vector<AvatarColor> avatarColors;
    std::vector<AvatarItem> avatarItems;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("name", s.name);
        v("contentType", s.contentType);
        v("avatarColors", s.avatarColors);
        v("avatarItems", s.avatarItems);
    }
};

PW_JSON_RECORD(UserAvatar)
PW_JSON_RECORD(AvatarColor)
PW_JSON_RECORD(AvatarItem)
PW_JSON_RECORD(AvatarContent)

}  // namespace Models
