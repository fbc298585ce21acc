#pragma once
#include <functional>

#include <string>

#include "engine/Routine.h"
#include "match/ReplayEnding.h"
#include "net/models/Log.h"

class GameManager;
class UiScreen;

// Plays a finished match's log on the board, one tick per step, at one of three speeds.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(GameManager& gm) : _gm(gm) {}

    // Takes the speed button from the replay controls' file (ReplayGo.json).
    void Bind(const UiScreen& controls);

    // Seats the log's players, turns the board for the viewer's side and starts the steps.
    void MakeReplay();
    Routine ShowReplay();
    void SpeedUp();
    // Watches the replay again from its first tick, on the same board.
    void ReplayAgain();
    float replaySpeed() const { return _replaySpeed; }
    // Whether a replay of the log is watched from player one's side: the board is turned otherwise.
    static bool SeenFromPlayerOne(const Models::Log& log);
    // How the log's match ended, from the board its ticks have left: meant for once they have all run.
    ReplayEnding Ending() const;

    std::function<void()> _onEndReplay;
    // Told the name of the side that gave up, one step after the last tick of a match that ended so.
    std::function<void(const std::string& who)> _onSurrender;

  private:
    GameManager& _gm;
    float _replaySpeed = 1;
};
