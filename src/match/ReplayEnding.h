#pragma once
#include <string>

#include "net/models/Log.h"
#include "rules/MatchModel.h"

// How a finished match ended, as its replay tells it: the log names the winner (player one's result) and
// the board its ticks leave shows how. A pawn on its goal row or three time-outs in a row of the loser
// are on the board; a surrender leaves no tick, so a winner the board does not show gave way to one. A
// match kept as a draw (one the server could not go on with) names no winner.
struct ReplayEnding {
    enum class How { GOAL, TIME_OUTS, SURRENDER, DRAW };

    How how = How::DRAW;
    std::string winnerName;  // empty for a draw
    std::string loserName;

    // `model` holds the match once every tick of the log has been applied to it; its pawn 0 is player one.
    static ReplayEnding Of(const Models::Log& log, const Rules::MatchModel& model);
};
