#pragma once

class DialogBox;

// Tells the player that an action of theirs on the lobby channel (a friend request, an acceptance, a
// friend-match invitation) was not sent because the channel is down; they may try again once it is back.
namespace LobbyNotice {

// Shows the notice in dialog; nothing when there is none.
void NotSent(DialogBox* dialog);

}  // namespace LobbyNotice
