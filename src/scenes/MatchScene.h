#pragma once
#include <string>
#include <vector>

class SceneObject;
class GameManager;

// The match part of the scene "Main", from MatchGo.json and the templates of a cell, a wall and a wall
// point: the board under its anchor, the pawns, the offline and online counters and buttons, the lock
// overlay and the sounds.
namespace MatchScene {

// Arena backdrops, one per match name (the first is the fallback).
const std::vector<std::string>& ArenaNames();
// Loads everything into matchGo, wires it and returns the controller.
GameManager& Build(SceneObject& matchGo);

// Layout of the board in the first player's view.
inline constexpr float kGridSize = 110;
inline constexpr float kGridX = 45;
inline constexpr float kGridY = 465;

}  // namespace MatchScene
