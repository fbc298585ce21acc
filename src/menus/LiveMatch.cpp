/*
 * Keeps a single match in the preferences as one text record, which Remember overwrites and Recall
 * parses back.
 */
#include "menus/LiveMatch.h"

#include "engine/Log.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"

namespace Models {

void LiveMatch::Remember(const std::string& matchName, const std::string& arena,
                         const std::vector<TinyUser>& players) {
    Preferences::SetString(PreferenceKeys::LiveMatch, Write(LiveMatch{matchName, arena, players}));
}

void LiveMatch::Forget() {
    if (Preferences::HasKey(PreferenceKeys::LiveMatch)) Preferences::DeleteKey(PreferenceKeys::LiveMatch);
}

std::optional<LiveMatch> LiveMatch::Recall() {
    if (!Preferences::HasKey(PreferenceKeys::LiveMatch)) return std::nullopt;
    std::string error;
    auto match = Parse<LiveMatch>(Preferences::GetString(PreferenceKeys::LiveMatch), &error);
    // A record that parses is still refused with fewer than two players or with an empty matchId
    // on the first. Forgetting it makes the next Recall stop at the missing key.
    if (!match || match->players.size() < 2 || match->players[0].matchId.empty()) {
        Log::Warning("the remembered match cannot be read, forgotten: " + error);
        Forget();
        return std::nullopt;
    }
    return match;
}

}  // namespace Models
