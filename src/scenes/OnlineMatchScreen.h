#pragma once
#include <string>
#include <vector>

#include "net/Services.h"

class UiScreen;
class GameManager;

// The online parts of the match: the chat bubbles of both sides (ChatBubbles.json), the chat button and
// its panel of phrases (OnlineChat.json, shown with the online counters), the replay speed button
// (ReplayGo.json), and the match's analytics. The panel's phrase buttons are named after ChatPhrases().
namespace OnlineMatchScreen {

// The localisation keys of the chat phrases, in the panel's order.
const std::vector<std::string>& ChatPhrases();
// Loads the chat's file into the board's online counters.
UiScreen LoadChat(const UiScreen& board);
void Build(const UiScreen& screen, const UiScreen& chat, GameManager& gm, const Services& services);

}  // namespace OnlineMatchScreen
