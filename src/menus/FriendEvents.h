#pragma once
#include "net/Services.h"
#include "net/models/Realtime.h"

// The lobby's friend events, installed by the sign-in as the channel's friend-request and friend-accepted
// handlers; each shows its notices in services.dialog and asks services.server.
namespace FriendEvents {

// The server echoes a request to its sender (a confirmation) and passes it to the addressee, whose own
// tag it carries: the addressee reloads the inbox, where the request now waits.
void OnAddFriend(const Services& services, const AddFriendStruct& request);
// The server turned the player's request down: the error notice names the tag and the reason.
void OnRefuseFriend(const Services& services, const RefuseFriendStruct& refusal);
// Either side of a new friendship: the other player joins the friend list (once), and the inbox, which
// no longer holds the request, is reloaded.
void OnAcceptFriend(const Services& services, const AcceptFriendStruct& accepted);

}  // namespace FriendEvents
