/*
 * Turns friend events from the channel into notices, an inbox reload or a new entry in the
 * player's friend list. A request or a refusal is settled at once, while an acceptance first asks
 * the server for the other player's info and changes the stored user only in the answer.
 */
#include "menus/FriendEvents.h"

#include <algorithm>

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "menus/FriendMatchManager.h"
#include "menus/InboxManager.h"
#include "net/ServerManager.h"
#include "net/models/User.h"

namespace FriendEvents {

void OnAddFriend(const Services& services, const AddFriendStruct& request) {
    if (request.friendTag != Models::User::Instance().tag) {
        if (auto* dialog = services.dialog) dialog->ShowInfo(Localization::Get("ui_main_add_friend"));
        return;
    }
    InboxManager::Reload(*services.server);
}

void OnRefuseFriend(const Services& services, const RefuseFriendStruct& refusal) {
    // A reason other than ALREADY_FRIENDS is worded as an unknown tag.
    const char* key = refusal.reason == FriendRefusal::ALREADY_FRIENDS ? "ui_friend_request_already_friends"
                                                                       : "ui_friend_request_unknown_tag";
    if (auto* dialog = services.dialog) dialog->ShowError(Localization::Format(key, refusal.friendTag));
}

void OnAcceptFriend(const Services& services, const AcceptFriendStruct& accepted) {
    const std::uint32_t ownId = Models::User::Instance().ID;
    // With own ID 7, the pair (7, 9) gives 9 from playerTwoId, and (9, 7) gives 9 from
    // playerOneId.
    const std::uint32_t friendId =
        accepted.playerOneId == ownId ? accepted.playerTwoId : accepted.playerOneId;
    ServerManager* server = services.server;
    server->GetInfo(
        friendId,
        [server](Models::UserInfo info) {
            // The copy is taken when the answer arrives, so friends added while it was under way
            // are kept.
            Models::User user = Models::User::Instance();
            auto& friends = user.userFriends;
            // The event can come twice for one friendship (both devices of a pair accept); one row is enough.
            const bool known = std::any_of(friends.begin(), friends.end(), [&](const Models::UserFriend& f) {
                return f.friendId == info.ID;
            });
            if (!known) {
                Models::UserFriend added{info.ID, info.name};
                Log::Debug("add friend " + Models::Write(added));
                friends.push_back(std::move(added));
                Models::User::SetInstance(std::move(user));
            }
            // This follows SetInstance because the list copies its friends from the stored user.
            if (auto* list = FriendMatchManager::Instance()) list->Set();
            InboxManager::Reload(*server);
        },
        [] {});
}

}  // namespace FriendEvents
