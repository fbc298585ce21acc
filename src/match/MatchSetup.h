#pragma once
#include <string>

#include "net/models/Log.h"

// How the match scene is to play its next match, handed to it when it loads: on this device alone (two
// players, or the player against the computer), over the in-match channel, or as a replay of a finished
// match's log.
struct MatchSetup {
    enum class Mode { OFFLINE, ONLINE, REPLAY };

    Mode mode = Mode::OFFLINE;
    Models::Log replayLog;
    // Offline, the level of the computer that plays pawn 1 ("easy", "medium" or "hard"); empty when two
    // people play on this device.
    std::string computerLevel;

    static MatchSetup OfflineMatch() { return {}; }
    static MatchSetup AgainstComputer(std::string level) { return {Mode::OFFLINE, {}, std::move(level)}; }
    static MatchSetup OnlineMatch() { return {Mode::ONLINE, {}, {}}; }
    static MatchSetup ReplayOf(const Models::Log& log) { return {Mode::REPLAY, log, {}}; }

    // A replay is laid out as the online match it was.
    bool Online() const { return mode != Mode::OFFLINE; }
    bool IsReplay() const { return mode == Mode::REPLAY; }
    bool Live() const { return mode == Mode::ONLINE; }
    bool AgainstComputer() const { return mode == Mode::OFFLINE && !computerLevel.empty(); }
};
