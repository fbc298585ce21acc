#pragma once
#include <optional>
#include <string>
#include <vector>

#include "net/models/Json.h"
#include "net/models/User.h"

namespace Models {

// The online match this device is playing, kept in the preferences from the server's "join" until the
// menu opens again, so that a game stopped mid-match (killed, or its computer restarted) goes back into it
// after its next sign-in.
struct LiveMatch {
    std::string matchName;  // what was asked for (RealtimeServerManager::MATCH_NAME)
    std::string arena;      // the arena of the menu (GameConstant::MatchName)
    std::vector<TinyUser> players;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("matchName", s.matchName);
        v("arena", s.arena);
        v("players", s.players);
    }

    // Remembers the match the channel has just joined.
    static void Remember(const std::string& matchName, const std::string& arena,
                         const std::vector<TinyUser>& players);
    static void Forget();
    // The remembered match; empty when there is none or it cannot be read (then it is forgotten).
    static std::optional<LiveMatch> Recall();
};
PW_JSON_RECORD(LiveMatch)

}  // namespace Models
