/*
 * Maps each refusal to a fixed text name held in static storage, so callers neither copy nor free
 * it.
 */
#include "rules/Refusal.h"

namespace Rules {

const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::NONE:
            return "none";
        case Refusal::OUTSIDE:
            return "outside";
        case Refusal::TAKEN:
            return "taken";
        case Refusal::CROSSING:
            return "crossing";
        case Refusal::OVERLAPPING:
            return "overlapping";
        case Refusal::CUTS_PATH:
            return "cutsPath";
        case Refusal::NO_WALLS_LEFT:
            return "noWallsLeft";
        case Refusal::NOT_A_STEP:
            return "notAStep";
        case Refusal::NOT_YOUR_TURN:
            return "notYourTurn";
        case Refusal::MATCH_OVER:
            return "matchOver";
    }
    // Reached only by a value outside the enumeration, such as a cast integer. With no default
    // case, a compiler can warn when a new refusal lacks a name.
    return "unknown";
}

}  // namespace Rules
