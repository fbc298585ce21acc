#pragma once

// Tells the player that an action of theirs on the lobby channel (a friend request, an acceptance, a
// friend-match invitation) was not sent because the channel is down; they may try again once it is back.
namespace LobbyNotice {

void NotSent();

}  // namespace LobbyNotice
