#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "robot/RobotBrain.h"
#include "robot/RobotLevel.h"
#include "robot/Search.h"

class GameManager;
class Piece;

// Plays the rival's side of a match against a computer opponent. On the rival's turn it waits one second
// of game time, copies the board (wall list, pawn cells, wall counts), evaluates it on a worker thread
// at its level (the online robot, RobotBrain, or a searching level) and, back on the main thread, places
// the chosen wall or moves the pawn through GameManager with the device id "robot", the way a player's
// input does. The match's own wall list is never touched by the evaluation, and frames go on meanwhile.
//
// Wiring: the scene puts this component, made with the match's controller, on the board's object
// "RobotManager", switched off; it plays pawn 1 against pawn 0 of the controller's pawn list. The online
// set-up switches the object on when the rival is a bot, the offline set-up of a match against the
// computer does, and the end of the match switches it off. Enabling subscribes to
// GameManager::OnChangeTurn and reads the robot's chance of looking at walls from the signed-in user;
// online it plays easy with the wall skin of the rival's entry of the in-match channel's player list (the
// controller's services), offline at the level of the match setup (GameManager::Setup) with the match's
// own skin. Online, GameManager::MovePiece and AddWall send the action over the in-match channel; offline
// they apply it.
class RobotManager : public Behaviour {
  public:
    static inline const std::string kDeviceId = "robot";

    explicit RobotManager(GameManager& gm);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnChangeTurn(PlayerType playerType);
    Routine TaskDelay();
    // Starts the evaluation of the board as it stands now on the worker thread.
    void ThinkTask();
    // What the evaluation reads of the match now: the board, the goal rows and each side's wall count.
    RobotPosition ReadPosition(const GameManager& gm) const;
    // The evaluation's draws, from the worker's own engine.
    static RobotDraw DrawFrom(std::mt19937_64& engine);
    // The server's draws for this turn in order, each one taken when it lies in the range asked for; the
    // engine's after them, or in place of one that does not.
    static RobotDraw DrawFrom(std::vector<int> draws, std::mt19937_64& engine);
    // Blocks until a running evaluation has handed its result to the dispatcher (for shutdown and tests).
    void WaitForEvaluation();

    int botLevel() const { return _botLevel; }
    RobotLevel level() const { return _level; }
    const std::string& wallName() const { return _wallName; }
    bool inThink() const { return _inThink; }

    // The searching levels' clock, read on the worker thread (tests slow it down or hold it).
    RobotSearch::Clock searchClock = RobotSearch::SteadySeconds;

    // Called on the main thread with every action the robot has just taken.
    std::function<void(const RobotChoice&)> onChoice;

  private:
    void Act(uint64_t think, const std::optional<RobotChoice>& choice,
             const std::optional<std::string>& error);
    void SetLevel();

    Ref<GameManager> _gm;
    Piece* _robot = nullptr;
    Piece* _player = nullptr;
    std::string _wallName;
    int _botLevel = 0;
    RobotLevel _level = RobotLevel::EASY;
    bool _inThink = false;
    int _turnHandler = 0;
    // Numbers the thinks, so that a result that arrives after the robot was switched off is dropped.
    uint64_t _think = 0;
    std::thread _worker;
};
