/*
 * Maps level names to levels and back, and picks the engine that plays a level: easy goes to the
 * one-ply robot with the caller's chance and draws, the other two to one timed search that differs
 * only in its depth limit.
 */
#include "robot/RobotLevel.h"

namespace RobotLevels {

std::optional<RobotLevel> FromName(std::string_view name) {
    // Matching goes through Name, so both directions share one spelling; a new level must join
    // this list too, or its name is not found.
    for (RobotLevel level : {RobotLevel::EASY, RobotLevel::MEDIUM, RobotLevel::HARD}) {
        if (Name(level) == name) return level;
    }
    return std::nullopt;
}

std::string_view Name(RobotLevel level) {
    switch (level) {
        case RobotLevel::EASY:
            return "easy";
        case RobotLevel::MEDIUM:
            return "medium";
        case RobotLevel::HARD:
            return "hard";
    }
    return "easy";
}

RobotSearch::Limits SearchLimits(RobotLevel level) {
    if (level == RobotLevel::HARD) return {.maxDepth = 12, .seconds = 0.45};
    return {.maxDepth = 2, .seconds = 0.45};
}

std::optional<RobotChoice> Think(RobotLevel level, const RobotPosition& position, int botLevel,
                                 const RobotDraw& draw, const RobotSearch::Clock& clock) {
    if (level == RobotLevel::EASY) return RobotBrain::Think(position, botLevel, draw);
    const RobotSearch::Result r =
        RobotSearch::Search(RobotSearch::MakeSearchBoard(position), SearchLimits(level), clock);
    // The search finds nothing only when the side to move has no action.
    if (!r.found) return std::nullopt;
    return RobotSearch::ToChoice(r.action, r.score);
}

}  // namespace RobotLevels
