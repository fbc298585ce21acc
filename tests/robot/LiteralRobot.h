/*
 * Chooses between a pawn move and a wall by comparing path lengths: the player's shortest way to
 * the goal minus the robot's, where higher is better for the robot. ThinkTask first scores the
 * robot's steps, then lets TryWall put each possible wall on the board, score it and take it off
 * again. Both record the best choice so far in shared members, from which Result builds the
 * answer. The search is a template parameter, so the same steps run over either A*, and it must be
 * told of each change to the wall list. The order of candidates and of random draws is part of the
 * result.
 */
#pragma once
// The robot's choice written out plainly, step by step, over a match-like wall list: temporary walls are
// appended to the list and removed again, the neighbour rule and the wall tests scan the list, every
// path score runs nine path searches and every reachability check probes the goal row column by column.
// The fast evaluation is checked against it position by position, and the benchmark measures both.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "../rules/ReferenceRules.h"
#include "robot/RobotBrain.h"
#include "rules/PathSearch.h"

namespace RobotTest {

// The core A* (itself checked against the reference transcription by the rules tests), over a step map
// rebuilt whenever the wall list changes.
class CoreSearch {
  public:
    // Drops the cached step map. If a change to the walls is not followed by this call, later
    // searches still run over the old walls.
    void WallsChanged() { _steps.reset(); }
    std::optional<std::vector<Vector2Int>> FindPath(const Reference::Board& board, Vector2Int first,
                                                    Vector2Int target) {
        // The map depends on the pawns too, but nothing drops it when they move. That holds here
        // because LiteralRobot leaves the pawns where they started.
        if (!_steps) _steps = Rules::MakeStepMap(board.walls, board.pawns);
        Rules::Path path;
        if (Rules::FindPath(*_steps, first, target, &path) != Utils::PathfindingResult::FOUND)
            return std::nullopt;
        std::vector<Vector2Int> cells;
        for (int i = 0; i < path.length; ++i) cells.push_back(path[i]);
        return cells;
    }

  private:
    std::optional<Rules::StepMap> _steps;
};

// The reference transcription of the A* search: lists, and nodes whose costs outlive the searches.
class ReferenceSearch {
  public:
    // There is no step map to drop, as the board is passed to each search; the method exists
    // because LiteralRobot calls it on either search type.
    void WallsChanged() {}
    std::optional<std::vector<Vector2Int>> FindPath(const Reference::Board& board, Vector2Int first,
                                                    Vector2Int target) {
        std::vector<Vector2Int> path;
        if (_search.FindPath(board, first, target, &path) != Reference::Search::Outcome::FOUND)
            return std::nullopt;
        return path;
    }

  private:
    Reference::Search _search;
};

template <class Search>
class LiteralRobot {
  public:
    LiteralRobot(const RobotPosition& position, int botLevel)
        : _match{position.board.Walls(), {position.board.Pawn(0), position.board.Pawn(1)}},
          _goalIndex(position.goalRows),
          _robot(position.robotPawn),
          _player(1 - position.robotPawn),
          _rivalWallCount(position.wallCounts[position.robotPawn]),
          _botLevel(botLevel) {}

    // TryWall removes each wall it adds, so after ThinkTask this list must equal the one the robot
    // was built with.
    const std::vector<Models::Wall>& FixWalls() const { return _match.walls; }

    // Gives no value when no step of the robot has a path and no wall was taken. The scores are
    // reset first, so the same robot can think again.
    std::optional<RobotChoice> ThinkTask(const RobotDraw& draw) {
        _score = -1000;
        _playerMoveScore = 1000;
        _chosen = false;

        // The player's best next step is scored first, because the loop over the robot's steps
        // measures against it.
        for (Vector2Int n : _match.GetNeighbours(_match.pawns[_player]))
            _playerMoveScore = std::min(_playerMoveScore, BestMoveScore(n, _goalIndex[_player]));
        _robotScore = 1000;
        for (Vector2Int n : _match.GetNeighbours(_match.pawns[_robot])) {
            const int b = BestMoveScore(n, _goalIndex[_robot]);
            // The test is strict, so of several steps with equally short paths the first is kept.
            // With the player at 8 and steps of 7, 6 and 6, the score goes to 1, then 2, and the
            // second step is chosen.
            if (b < _robotScore) {
                _robotScore = b;
                if (_playerMoveScore - b >= _score) {
                    _tickType = TickType::MOVE;
                    _target = n;
                    _score = _playerMoveScore - _robotScore;
                    _chosen = true;
                }
            }
        }

        // Drawn before the wall count is looked at, so one number is used up even when no wall may
        // be placed. At level 30, draws below 30 go on to the walls and the others keep the move.
        const int r = draw(0, 100);
        if (r >= _botLevel || _rivalWallCount > 9) return Result();

        // Wall points run from 1 to 8 both ways, column by column. Since equal scores go to the
        // later wall, another order could give another choice.
        for (int x = 1; x <= kTotalCol - 1; ++x) {
            for (int y = 1; y <= kTotalRow - 1; ++y) {
                const Vector2Int p{x, y};
                if (CheckHasWallInWallPoint(p)) continue;
                // Both directions may be tried at one point, horizontal first, each with its own
                // draws.
                if (CheckEmptyRightAndLeft(p)) TryWall(p, WallType::HORIZONTAL, draw);
                if (CheckEmptyUpAndDown(p)) TryWall(p, WallType::VERTICAL, draw);
            }
        }
        return Result();
    }

    // Length of the shortest path from the node to any of the nine cells of the goal row. 1000
    // stands for no path, and an empty path is not counted as a length.
    int BestMoveScore(Vector2Int node, int goalIndex) {
        int best = 1000;
        for (int x = 1; x <= 9; ++x) {
            const auto path = _search.FindPath(_match, node, {x, goalIndex});
            if (path && !path->empty() && static_cast<int>(path->size()) < best)
                best = static_cast<int>(path->size());
        }
        return best;
    }

  private:
    static constexpr int kTotalCol = 9;
    static constexpr int kTotalRow = 9;

    std::optional<RobotChoice> Result() const {
        if (!_chosen) return std::nullopt;
        // A move reports HORIZONTAL whatever _wallType holds, since that member can keep a value
        // from an earlier ThinkTask.
        return RobotChoice{_tickType, _target,
                           _tickType == TickType::ADD_WALL ? _wallType : WallType::HORIZONTAL, _score};
    }

    // Every way through this method must reach the pop at the end, or the trial wall would stay
    // for all later candidates.
    void TryWall(Vector2Int p, WallType type, const RobotDraw& draw) {
        _match.walls.push_back(Models::Wall{{p.x, p.y}, type, {}});
        _search.WallsChanged();
        // A wall that shuts either pawn off from its goal is dropped before scoring, and so uses
        // up no draws.
        if (IsWayToReachTheGoal(_robot, _goalIndex[_robot]) &&
            IsWayToReachTheGoal(_player, _goalIndex[_player])) {
            _playerMoveScore = 1000;
            for (Vector2Int n : _match.GetNeighbours(_match.pawns[_player]))
                _playerMoveScore = std::min(_playerMoveScore, BestMoveScore(n, _goalIndex[_player]));
            _robotScore = 1000;
            for (Vector2Int n : _match.GetNeighbours(_match.pawns[_robot])) {
                const int g = BestMoveScore(n, _goalIndex[_robot]);
                if (g < _robotScore) {
                    // The random extra goes into the limit for the following steps, while their
                    // own g is compared without one. After g 6 with a draw of 3 the limit is 9, so
                    // a later step with g 8 still passes and takes a draw of its own.
                    _robotScore = g + draw(_minLevel, _maxLevel);
                    // Equal is enough here, so a wall replaces a move or an earlier wall of the
                    // same score: with a move at 2, a player at 10 and the robot at 6 plus 2, the
                    // wall wins.
                    if (_playerMoveScore - _robotScore >= _score) {
                        _tickType = TickType::ADD_WALL;
                        _wallType = type;
                        _score = _playerMoveScore - _robotScore;
                        _target = p;
                        _chosen = true;
                    }
                }
            }
        }
        _match.walls.pop_back();
        _search.WallsChanged();
    }

    // Stops searching after the first column reached. Here an empty path counts as a way, unlike
    // in BestMoveScore.
    bool IsWayToReachTheGoal(int pieceIndex, int goal) {
        bool found = false;
        for (int x = 1; x <= 9; ++x) {
            if (found) return true;
            if (_search.FindPath(_match, _match.pawns[pieceIndex], {x, goal})) found = true;
        }
        return found;
    }

    // A wall of either direction occupies its point, so two walls cannot cross there.
    bool CheckHasWallInWallPoint(Vector2Int c) const {
        return _match.HasWallAt(c.x, c.y, WallType::HORIZONTAL) ||
               _match.HasWallAt(c.x, c.y, WallType::VERTICAL);
    }
    // Only walls of the same direction matter: a horizontal wall at 4,4 rules out horizontal ones
    // at 3,4 and 5,4, but not vertical ones.
    bool CheckEmptyRightAndLeft(Vector2Int c) const {
        return !_match.HasWallAt(c.x + 1, c.y, WallType::HORIZONTAL) &&
               !_match.HasWallAt(c.x - 1, c.y, WallType::HORIZONTAL);
    }
    bool CheckEmptyUpAndDown(Vector2Int c) const {
        return !_match.HasWallAt(c.x, c.y + 1, WallType::VERTICAL) &&
               !_match.HasWallAt(c.x, c.y - 1, WallType::VERTICAL);
    }

    Reference::Board _match;
    Search _search;
    std::array<int, 2> _goalIndex;
    int _robot;
    int _player;
    int _rivalWallCount;

    // This and _playerMoveScore are overwritten by each trial that is scored; the choice itself
    // lives in _score, _target, _tickType and _wallType.
    int _robotScore = 0;
    Vector2Int _target;
    TickType _tickType = TickType::MOVE;
    WallType _wallType = WallType::HORIZONTAL;
    int _playerMoveScore = 0;
    int _score = 0;
    bool _chosen = false;
    // The bounds given to draw for the extra that is added to the robot's path length in wall
    // trials.
    int _minLevel = 1;
    int _maxLevel = 5;
    int _botLevel;
};

}  // namespace RobotTest
