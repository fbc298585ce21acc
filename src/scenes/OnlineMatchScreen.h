#pragma once
#include <string>
#include <vector>

class SceneObject;
class GameManager;
class MatchUIManager;

// The online parts of the match: the chat bubbles of both sides, the chat button and its panel of
// phrases (shown with the online counters), the replay speed button, and the match's analytics.
namespace OnlineMatchScreen {

// The localisation keys of the chat phrases, in the panel's order.
const std::vector<std::string>& ChatPhrases();
void Build(SceneObject& matchUIGo, GameManager& gm, MatchUIManager& ui);

}  // namespace OnlineMatchScreen
