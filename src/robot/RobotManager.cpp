/*
 * Runs the robot's turn as a chain: the turn event starts a delay routine, the routine copies the
 * match state and starts a thread, and the thread posts its result through the dispatcher to the
 * method that acts on it. `_inThink` keeps further turn events from starting a second chain until
 * this one ends, and the counter `_think` ties a result to the think that asked for it. The thread
 * works on captured copies and reaches the component only through a weak reference inside the
 * posted call.
 */
#include "robot/RobotManager.h"

#include <exception>
#include <random>

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "match/GameManager.h"
#include "match/Piece.h"
#include "net/GameConstant.h"
#include "net/RealtimeServerManager.h"
#include "net/models/User.h"

namespace {

constexpr double kThinkDelaySeconds = 1;

}  // namespace

RobotManager::RobotManager(GameManager& gm) : _gm(gm.WeakRef<GameManager>()) {}

void RobotManager::OnEnable() {
    SetLevel();
    if (GameManager* gm = _gm.get()) {
        // Pawns that are already set are kept when the component is enabled again.
        if (!_player && gm->Pieces().size() > 0) _player = gm->Pieces()[0];
        if (!_robot && gm->Pieces().size() > 1) _robot = gm->Pieces()[1];
        // The handler holds a weak reference, so an event that outlives this object does nothing.
        // The returned id is what OnDisable needs to unsubscribe.
        _turnHandler = gm->OnChangeTurn.Add([self = WeakRef<RobotManager>()](PlayerType turn) {
            if (RobotManager* r = self.get()) r->OnChangeTurn(turn);
        });
    } else {
        Log::Error("RobotManager: no GameManager in the scene");
    }
}

void RobotManager::OnDisable() {
    if (GameManager* gm = _gm.get()) gm->OnChangeTurn.Remove(_turnHandler);
    _turnHandler = 0;
    // A pending wait ends with the object; a running evaluation finishes, but its result is dropped.
    ++_think;
    // Act leaves this flag alone when it drops a result, so it is cleared here; otherwise the
    // robot would ignore each rival turn after being enabled again.
    _inThink = false;
}

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// first.
void RobotManager::OnDestroy() {
    WaitForEvaluation();
}

// Starts from easy with no skin name. A match against the computer then takes its level from the
// setup and returns early; any other match stays on easy and looks up the rival's skin. The wall
// chance is set in both cases, though the searching levels do not use it.
void RobotManager::SetLevel() {
    _wallName.clear();
    const Models::User& user = Models::User::Instance();
    _botLevel = RobotBrain::BotLevel(user.xp, user.win, user.lose);
    _level = RobotLevel::EASY;
    const GameManager* gm = _gm.get();
    if (gm && gm->Setup().AgainstComputer()) {
        // The walls take the match's own skin when placed (an empty name here).
        const std::string& name = gm->Setup().computerLevel;
        const auto level = RobotLevels::FromName(name);
        if (!level) Log::Warning("RobotManager: no level \"" + name + "\"; playing easy");
        _level = level.value_or(RobotLevel::EASY);
        return;
    }
    const RealtimeServerManager* server = gm ? gm->services().matchChannel : nullptr;
    if (server && server->TinyUsers().size() > 1) {
        const uint32_t wallId = server->TinyUsers()[1].wallId;
        for (const Models::Asset& asset : GameConstant::Assets) {
            if (asset.ID == wallId) {
                _wallName = asset.name;
                break;
            }
        }
    }
    if (_wallName.empty()) Log::Warning("RobotManager: no wall skin found for the rival");
}

void RobotManager::OnChangeTurn(PlayerType playerType) {
    if (playerType != PlayerType::RIVAL || _inThink) return;
    _inThink = true;
    if (_robot) _robot->SetDeviceId(kDeviceId);
    StartRoutine(TaskDelay());
}

Routine RobotManager::TaskDelay() {
    co_await WaitSeconds{kThinkDelaySeconds};
    ThinkTask();
}

void RobotManager::ThinkTask() {
    GameManager* gm = _gm.get();
    if (!gm || !_robot || !_player) {
        Log::Error("RobotManager: no match to play");
        // No worker starts on this exit, so Act will not run to clear the flag.
        _inThink = false;
        return;
    }
    RobotPosition position = ReadPosition(*gm);
    // The worker draws from an engine of its own, seeded from the game's random source, which is not
    // safe to share across threads.
    const uint64_t seed = Random::Engine()();
    const int botLevel = _botLevel;
    const RobotLevel level = _level;
    // The worker carries this number; OnDisable raises the counter again, so a result from before
    // it no longer matches in Act.
    const uint64_t think = ++_think;
    // The server plays the computer rival and takes only the action it takes with the server's draws.
    std::vector<int> draws;
    if (const RealtimeServerManager* server = gm->services().matchChannel) {
        // Without draws for this turn the list stays empty, and the worker then draws from its
        // engine alone.
        draws = server->RobotDraws(gm->TurnNumber()).value_or(std::vector<int>{});
    }

    // Assigning to a std::thread that is still joinable terminates the program, so even a finished
    // worker is joined first. If an evaluation from before a disable is still running, this call
    // blocks until it ends.
    WaitForEvaluation();
    _worker = std::thread([position = std::move(position), draws = std::move(draws), seed, botLevel, level,
                           clock = searchClock, think, self = WeakRef<RobotManager>()] {
        std::mt19937_64 engine(seed);
        const RobotDraw draw = draws.empty() ? DrawFrom(engine) : DrawFrom(draws, engine);
        std::optional<RobotChoice> choice;
        std::optional<std::string> error;
        // An exception that leaves a thread's function terminates the program, so a std::exception
        // is carried to Act as text and logged there.
        try {
            choice = RobotLevels::Think(level, position, botLevel, draw, clock);
        } catch (const std::exception& e) {
            error = e.what();
        }
        Dispatcher::Post([self, think, choice, error] {
            if (RobotManager* r = self.get()) r->Act(think, choice, error);
        });
    });
}

RobotPosition RobotManager::ReadPosition(const GameManager& gm) const {
    RobotPosition position;
    position.board = gm.Board();
    position.goalRows = Rules::kGoalRow;
    position.robotPawn = 1;
    position.wallCounts = {gm.Model().WallsPlaced(0), gm.Model().WallsPlaced(1)};
    return position;
}

RobotDraw RobotManager::DrawFrom(std::mt19937_64& engine) {
    // The distribution includes both ends, so the upper one drops by one: (1, 5) gives 1 to 4. The
    // engine is held by reference and must outlive the returned function.
    return [&engine](int lo, int hi) {
        return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(engine);
    };
}

RobotDraw RobotManager::DrawFrom(std::vector<int> draws, std::mt19937_64& engine) {
    return [draws = std::move(draws), next = std::size_t{0}, own = DrawFrom(engine)](int lo, int hi) mutable {
        // The position advances even when a draw is refused, which keeps later draws in step with
        // the server's. With draws {40, 7, 2}, the calls (0, 100), (1, 5), (1, 5) give 40, an
        // engine value and 2.
        const std::size_t i = next++;
        if (i < draws.size() && draws[i] >= lo && draws[i] < hi) return draws[i];
        return own(lo, hi);
    };
}

void RobotManager::WaitForEvaluation() {
    if (_worker.joinable()) _worker.join();
}

void RobotManager::Act(uint64_t think, const std::optional<RobotChoice>& choice,
                       const std::optional<std::string>& error) {
    if (think != _think || !isActiveAndEnabled()) return;
    GameManager* gm = _gm.get();
    if (error) {
        Log::Error("RobotManager: evaluation failed: " + *error);
    } else if (!choice) {
        Log::Warning("RobotManager: the robot's pawn has no way to go; it leaves the turn to run out");
    } else if (gm) {
        try {
            if (choice->tickType == TickType::ADD_WALL && gm->Setup().AgainstComputer()) {
                gm->AddWall(choice->wallType, choice->target, kDeviceId);
            } else if (choice->tickType == TickType::ADD_WALL) {
                gm->AddWall(choice->wallType, _wallName, choice->target, kDeviceId);
            } else {
                gm->MovePiece(choice->target, kDeviceId);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("RobotManager: acting failed: ") + e.what());
        }
        if (onChoice) onChoice(*choice);
    }
    // Errors and empty choices arrive here as well, so the robot can still play the next rival
    // turn.
    _inThink = false;
}
