#pragma once
#include <optional>
#include <string_view>

#include "robot/RobotBrain.h"
#include "robot/Search.h"

// The computer opponent's levels. "easy" is the robot that plays online; "medium" and "hard" search.
enum class RobotLevel { EASY, MEDIUM, HARD };

namespace RobotLevels {

// The name a level is stored and passed under ("easy", "medium", "hard"); nothing for any other name.
std::optional<RobotLevel> FromName(std::string_view name);
std::string_view Name(RobotLevel level);

// How far each searching level looks. Hard thinks at most 0.45 s of one core, which leaves the match a
// margin under half a second; medium looks two plies ahead.
RobotSearch::Limits SearchLimits(RobotLevel level);

// The level's action in `position` for the side `position.robotPawn`, or nothing when that side can do
// nothing. `botLevel` and `draw` serve the easy level (the online robot's chance of looking at walls,
// and its random source); `clock` times the searching ones.
std::optional<RobotChoice> Think(RobotLevel level, const RobotPosition& position, int botLevel,
                                 const RobotDraw& draw,
                                 const RobotSearch::Clock& clock = RobotSearch::SteadySeconds);

}  // namespace RobotLevels
