#include "match/ReplayEnding.h"

ReplayEnding ReplayEnding::Of(const Models::Log& log, const Rules::MatchModel& model) {
    ReplayEnding ending;
    if (log.playerOneWinState == WinState::DRAW) return ending;
    const int winner = log.playerOneWinState == WinState::WIN ? 0 : 1;
    ending.winnerName = winner == 0 ? log.playerOneName : log.playerTwoName;
    ending.loserName = winner == 0 ? log.playerTwoName : log.playerOneName;
    // The server's word decides who won; the board only says how, and only when it agrees.
    if (model.Winner() == winner)
        ending.how = model.WonOnTime() ? How::TIME_OUTS : How::GOAL;
    else
        ending.how = How::SURRENDER;
    return ending;
}
