#pragma once
// Process-wide store of the catalogues fetched at sign-in and a few flags; kept across scene loads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/models/Avatar.h"
#include "net/models/Catalogue.h"

class GameConstant {
  public:
    GameConstant() = delete;

    static inline ::Market Market = ::Market::GOOGLE_PLAY;
    // Set once the player chose to continue without the server; never cleared.
    static inline bool OfflineMode = false;
    static inline std::vector<Models::Match> Matches;
    static inline std::string MatchName;
    static inline std::vector<Models::ShopCoin> ShopCoin;
    // Skins sorted by price, equal prices in server order (the sign-in sorts them).
    static inline std::vector<Models::Asset> Assets;
    static inline std::vector<Models::Inbox> Inboxes;
    static inline std::vector<Models::AvatarContent> Avatars;
    static inline std::optional<::StartMatch> LastStartMatch;
    static inline std::int32_t Version = 26;

    // The market named in the settings ("GOOGLE_PLAY", "CAFE_BAZAAR", ...); empty for an unknown name.
    static std::optional<::Market> MarketFromName(std::string_view name);

    // Levels follow T(k) = 50·k·(k+1)·(k+2)/3, the experience at which level k ends. Everything stays
    // within signed 32 bits: level 504 is the last one, since T(505) no longer fits.
    static constexpr std::int32_t MaxLevel = 504;

    // (T(level), level) for the smallest level with T(level) > xp; (0, 0) past the last level.
    // A negative xp is level 1.
    static std::pair<std::int32_t, std::int32_t> GetRequireXpAndLevel(std::int32_t xp);
    // T(level): 0 for level 0 (and below), T(MaxLevel) for any level above it.
    static std::int32_t GetRequireXpByLevel(std::int32_t level);
    // Share of the current level already earned, in [0, 1); 1 past the last level. Writes one debug line.
    static float GetXpProgress(std::int32_t xp);
};
