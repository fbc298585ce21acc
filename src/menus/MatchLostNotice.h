#pragma once

// A live match that the server no longer knows ends on this device: a notice says so, and its OK (or the
// back key) returns to the menu, whose sign-in reloads the player's record, gold included, from the server.
namespace MatchLostNotice {
void Show();
}
