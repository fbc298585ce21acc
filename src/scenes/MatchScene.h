#pragma once
#include "net/Services.h"

class UiScreen;
class GameSceneManager;

// The match part of the scene "Main": the board (MatchGo.json, with the templates of a cell, a wall and a
// wall point) under the scene's object MatchGo, the match screen over it (MatchUIGo.json) under
// MatchUIGo, the online parts, and the scene switcher on GameSceneManager. The scene "Main" and the match
// tests build it through these functions.
namespace MatchScene {

// The switch between the scene's menu part and its match part, on its object GameSceneManager; the match's
// build binds it.
GameSceneManager& BuildSwitch(const UiScreen& main);
// Loads the files, attaches the behaviour components with the services they use (the switch among them)
// and has each take its widgets.
void Build(const UiScreen& main, const Services& services);

// Layout of the board in the first player's view.
inline constexpr float kGridSize = 110;
inline constexpr float kGridX = 45;
inline constexpr float kGridY = 465;

}  // namespace MatchScene
