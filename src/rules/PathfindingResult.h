#pragma once

namespace Utils {

// Outcome handed to a path search's result callback.
enum class PathfindingResult { FOUND = 0, NOT_FOUND = 1 };

}  // namespace Utils
