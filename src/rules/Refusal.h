#pragma once
#include <cstdint>

namespace Rules {

// Why the rules refuse an action. The names are those of the shared tick scripts, which the server's
// rules read too.
enum class Refusal : uint8_t {
    NONE,
    OUTSIDE,        // a wall of no type, or one that does not lie wholly on the board
    TAKEN,          // the same wall is there already
    CROSSING,       // a wall of the other type has the same midpoint
    OVERLAPPING,    // a wall of the same type covers one of its halves
    CUTS_PATH,      // it would leave a pawn without a way to its goal row
    NO_WALLS_LEFT,  // the side has placed all its walls
    NOT_A_STEP,     // the step rule does not offer that cell
    NOT_YOUR_TURN,
    MATCH_OVER,
};
const char* RefusalName(Refusal refusal);

}  // namespace Rules
