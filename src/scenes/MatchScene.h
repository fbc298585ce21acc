#pragma once
#include <string>
#include <vector>

class SceneObject;
class GameManager;

// The match part of the scene "Main": the board under its anchor, the pawns, the wall and wall-point
// templates, the offline and online counters and buttons, the lock overlay and the sounds.
namespace MatchScene {

// Arena backdrops, one per match name (the first is the fallback).
const std::vector<std::string>& ArenaNames();
// Builds everything under matchGo and returns the controller.
GameManager& Build(SceneObject& matchGo);

// Layout of the board in the first player's view.
inline constexpr float kGridSize = 110;
inline constexpr float kGridX = 45;
inline constexpr float kGridY = 465;

}  // namespace MatchScene
