#pragma once

#include "net/Services.h"

class GameManager;
class UiScreen;

// The match screen over the board, from MatchUIGo.json: name plates, turn counter, both turn clocks, the
// online add-wall button, the first wall mode's hint, the replay controls and the end panel.
namespace MatchScreen {
// Attaches the screen's behaviour components and has each take its widgets; `chat` holds the chat button
// the screen shows in live matches.
void Build(const UiScreen& screen, const UiScreen& chat, GameManager& gm, const Services& services);
}  // namespace MatchScreen
