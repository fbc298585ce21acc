#pragma once

class DialogBox;
class GameSceneManager;

// A live match that the server no longer knows ends on this device: a notice says so, and its OK (or the
// back key) returns to the menu, whose sign-in reloads the player's record, gold included, from the server.
namespace MatchLostNotice {
// The notice opens in dialog and the return goes through scenes; without a dialog the return is at once.
void Show(DialogBox* dialog, GameSceneManager* scenes);
}  // namespace MatchLostNotice
