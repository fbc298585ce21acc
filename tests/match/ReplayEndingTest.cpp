// How a replay tells the end of its match: the log's winner, and the board its ticks leave for how.
#include <gtest/gtest.h>

#include <functional>

#include "match/ReplayEnding.h"

namespace {

using How = ReplayEnding::How;

TEST(ReplayEnding, TheLogNamesTheWinnerAndTheBoardTellsHow) {
    struct Case {
        const char* name;
        WinState playerOne;
        std::function<void(Rules::MatchModel&)> play;
        How how;
        const char* winner;
        const char* loser;
    };
    const auto untouched = [](Rules::MatchModel&) {};
    // Player two (pawn 1) on its goal row, the bottom one.
    const auto twoAtGoal = [](Rules::MatchModel& m) { m.Board().SetPawn(1, {5, 1}); };
    // Pawn 0's side opens and lets its three turns run out; its rival's two in between do not count.
    const auto oneTimesOut = [](Rules::MatchModel& m) {
        for (int i = 0; i < 5; ++i) m.TimeOut();
    };
    const Case cases[] = {
        {"goal", WinState::LOSE, twoAtGoal, How::GOAL, "Bea", "Ava"},
        {"time-outs", WinState::LOSE, oneTimesOut, How::TIME_OUTS, "Bea", "Ava"},
        {"surrender of player two", WinState::WIN, untouched, How::SURRENDER, "Ava", "Bea"},
        {"surrender of player one after two time-outs", WinState::LOSE,
         [](Rules::MatchModel& m) {
             for (int i = 0; i < 3; ++i) m.TimeOut();
         },
         How::SURRENDER, "Bea", "Ava"},
        // The server's word stands: a board that shows the other side winning proves nothing of how.
        {"a winner the board does not show", WinState::WIN, twoAtGoal, How::SURRENDER, "Ava", "Bea"},
        {"draw", WinState::DRAW, twoAtGoal, How::DRAW, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Models::Log log;
        log.playerOneName = "Ava";
        log.playerTwoName = "Bea";
        log.playerOneWinState = c.playerOne;
        Rules::MatchModel model;
        c.play(model);
        const ReplayEnding ending = ReplayEnding::Of(log, model);
        EXPECT_EQ(ending.how, c.how);
        EXPECT_EQ(ending.winnerName, c.winner);
        EXPECT_EQ(ending.loserName, c.loser);
    }
}

}  // namespace
