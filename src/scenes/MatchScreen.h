#pragma once

class SceneObject;
class GameManager;

// The match screen over the board, from MatchUIGo.json: name plates, turn counter, both turn clocks, the
// online add-wall button, the first wall mode's hint, the replay controls and the end panel.
namespace MatchScreen {
void Build(SceneObject& matchUIGo, GameManager& gm);
}
