#pragma once
// Every key the game keeps in the preferences file, and what it holds. The file outlives versions of the
// game: a key that is renamed keeps an entry in kRenamed, so Preferences::Open reads a value stored under
// the old name once and keeps it under the new one.
namespace PreferenceKeys {

// The interface language ("Persian", "English"); absent until the first start has chosen one.
inline constexpr const char* Language = "Language";
// The signed-in player's record as the server last sent it (JSON), for offline mode.
inline constexpr const char* User = "user";
// Gold, experience and level as last shown, so the menu can celebrate what grew since.
inline constexpr const char* Gold = "gold";
inline constexpr const char* Trophy = "trophy";
inline constexpr const char* Level = "level";
// The number of inbox entries at the last visit, so new ones are marked.
inline constexpr const char* Inbox = "inbox";
// Set once the player has sent a rating.
inline constexpr const char* Rate = "rate";
// Set once the tutorial has ended or been left.
inline constexpr const char* Tutorial = "tutorial";
// The settings panel's volume sliders, 0 to 1.
inline constexpr const char* Music = "music";
inline constexpr const char* Sfx = "sfx";
// Set once the hint on placing a wall has been shown.
inline constexpr const char* WallHint = "wallHint";
// The online match under way (JSON, Models::LiveMatch), so a game stopped mid-match rejoins it.
inline constexpr const char* LiveMatch = "liveMatch";

struct Renamed {
    const char* from;
    const char* to;
};
// "lang" marked the first start's choice of Persian while "Language" held the language itself; a value
// already under the new name wins.
inline constexpr Renamed kRenamed[] = {{"lang", Language}};

}  // namespace PreferenceKeys
