/*
 * Opens a player's profile, fills it from the server's reply and offers the friend action that
 * suits the viewer. Set shows the panel with its loading mark and sends the request; the reply
 * goes to Show, which writes the labels and skins and then calls ShowAvatar and
 * ShowFriendControls. Bind has to come first, since it supplies the widgets and the two avatar
 * callbacks. The viewer's own side of each comparison comes from Models::User and the inbox in
 * GameConstant.
 */
#include "menus/PlayerInfoManager.h"

#include <algorithm>

#include "avatar/AvatarModel.h"
#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/UiScreen.h"
#include "menus/AnalyticsManager.h"
#include "menus/FriendMatchManager.h"
#include "menus/LobbyNotice.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"
#include "net/ServerManager.h"
#include "platform/Clipboard.h"

namespace {

// Finds the skin by ID among the loaded assets. An ID that is not there leaves the sprite as it
// was.
void ShowSkin(Sprite* sprite, std::uint32_t assetId) {
    if (!sprite) return;
    const auto& assets = GameConstant::Assets;
    auto asset =
        std::find_if(assets.begin(), assets.end(), [&](const Models::Asset& a) { return a.ID == assetId; });
    if (asset != assets.end()) sprite->spriteName = asset->name;
}

// True when the given player's friend request already waits in the inbox; ShowFriendControls then
// offers no request in the other direction.
bool HasFriendRequestFrom(std::uint32_t userId) {
    const auto& inbox = GameConstant::Inboxes;
    return std::any_of(inbox.begin(), inbox.end(), [&](const Models::Inbox& entry) {
        return entry.inboxType == InboxType::FRIEND_REQUEST && entry.friendId == userId;
    });
}

}  // namespace

void PlayerInfoManager::Set(std::uint32_t userId) {
    // Without the server there is no profile to fetch; the panel would only ever show its loading mark.
    if (GameConstant::OfflineMode) {
        if (auto* dialog = _services.dialog)
            dialog->ShowError(Localization::Get("dialog_offline_mode_error"));
        return;
    }
    SetShown(_loadingGo, true);
    SetShown(_playerInfoPanel, true);
    if (onOpened) onOpened();
    // Opening player 5 and then player 9 takes numbers 1 and 2. If the answer for player 5 comes
    // last, its 1 no longer equals _request and it is not drawn.
    const std::uint64_t request = ++_request;
    auto self = WeakRef<PlayerInfoManager>();
    _services.server->GetInfo(
        userId,
        [self, request, userId](Models::UserInfo info) {
            auto* m = self.get();
            if (m && m->_request == request) m->Show(info, userId);
        },
        [] {});
}

void PlayerInfoManager::Show(const Models::UserInfo& info, std::uint32_t userId) {
    _viewed = info;
    SetShown(_loadingGo, false);
    SetText(_nameLabel, info.name);
    SetText(_tagLabel, info.tag);
    Log::Debug("GET USER :: " + Models::Write(info));
    ShowAvatar(info.avatarItems);
    // The reply carries total experience, not a level; the level is the second member of the pair
    // worked out from it.
    SetFormat(_levelLabel, "ui_main_user_level",
              {NumberFormat::Whole(GameConstant::GetRequireXpAndLevel(info.xp).second)});
    ShowSkin(_pieceSprite, info.pieceId);
    ShowSkin(_wallSprite, info.wallId);
    SetText(_winLabel, NumberFormat::Whole(info.win));
    SetText(_loseLabel, NumberFormat::Whole(info.lose));
    ShowFriendControls(info, userId);
}

void PlayerInfoManager::ShowAvatar(const std::vector<Models::UserAvatar>& avatarItems) {
    // Every opening starts from an empty figure, so that no part of the previous profile stays on.
    if (clearAvatarSlot)
        for (AvatarContentType slot : ClearedSlots) clearAvatarSlot(slot);
    // The list also holds items that are not worn, and only those marked use are drawn. With none
    // worn, the figure stays as the clearing left it.
    std::vector<Models::UserAvatar> worn;
    std::copy_if(avatarItems.begin(), avatarItems.end(), std::back_inserter(worn),
                 [](const Models::UserAvatar& a) { return a.use; });
    if (!worn.empty() && drawAvatar) drawAvatar(worn);
}

// Chooses between four cases: a friend gets the invitation, a stranger the request button, a
// player whose request is waiting neither, and the viewer's own profile the typed-tag area. Each
// case sets all three controls, because the panel is reused and would otherwise keep those of the
// profile before.
void PlayerInfoManager::ShowFriendControls(const Models::UserInfo& info, std::uint32_t userId) {
    const Models::User& user = Models::User::Instance();
    const bool own = info.ID == user.ID;
    const auto& friends = user.userFriends;
    const auto known = std::find_if(friends.begin(), friends.end(),
                                    [&](const Models::UserFriend& f) { return f.friendId == info.ID; });
    // The viewer's own profile does not count as a friend, even if the friend list held that ID.
    const bool isFriend = !own && known != friends.end();
    SetShown(_friendGo, isFriend);
    if (isFriend) {
        SetShown(_sendRequestGo, false);
        if (_friendRequest) _friendRequest->gameObject().SetActive(false);
        if (_inviteButton)
            _inviteButton->onClick = {
                // Assigning the list replaces the handler of the profile viewed before, so a press
                // invites only this friend. The friend is copied because known points into the
                // user's list, which can change before the press.
                [self = WeakRef<PlayerInfoManager>(), services = _services, userFriend = *known] {
                    auto* m = self.get();
                    // The panel closes only when Invite returns true; otherwise it stays open for
                    // another try.
                    if (FriendObject::Invite(services, userFriend) && m) SetShown(m->_playerInfoPanel, false);
                }};
        return;
    }
    if (!HasFriendRequestFrom(userId) && !own) {
        SetShown(_sendRequestGo, false);
        if (_friendRequest) {
            _friendRequest->gameObject().SetActive(true);
            // The tag is captured by value, as info belongs to the reply and may be gone when the
            // button is pressed.
            _friendRequest->onClick = {[tag = info.tag, lobby = _services.lobby, dialog = _services.dialog] {
                if (lobby && !lobby->AddFriendRequest(tag)) LobbyNotice::NotSent(dialog);
            }};
        }
        return;
    }
    if (_friendRequest) _friendRequest->gameObject().SetActive(false);
    Log::Debug(std::to_string(user.ID) + " vs " + std::to_string(userId));
    SetShown(_sendRequestGo, own);
}

void PlayerInfoManager::SendRequest() {
    const std::string typed = _inputField ? _inputField->text : "";
    // The leading # is required: "#AB12" passes, while "AB12" and an empty field get the error.
    if (!typed.starts_with('#')) {
        if (auto* dialog = _services.dialog)
            dialog->ShowError(Localization::Get("ui_send_friend_request_invalid"));
        return;
    }
    const Models::User& user = Models::User::Instance();
    // The player's own tag is dropped silently, before the analytics event is counted.
    if (typed == user.tag) return;
    AnalyticsManager::NewDesignEvent("friend:send:" + std::to_string(user.ID) + ":" + user.name);
    auto* lobby = _services.lobby;
    if (lobby && !lobby->AddFriendRequest(typed)) LobbyNotice::NotSent(_services.dialog);
}

void PlayerInfoManager::CopyText(const std::string& text) {
    if (auto* dialog = _services.dialog) dialog->ShowInfo(Localization::Get("dialog_copy_clipboard"));
    Clipboard::SetText(text);
}

void PlayerInfoManager::Bind(const UiScreen& panel) {
    _playerInfoPanel = &panel.root();
    _nameLabel = &panel.Get<Label>("NameLabel");
    _levelLabel = &panel.Get<Label>("LevelLabel");
    _tagLabel = &panel.Get<Label>("TagLabel");
    _winLabel = &panel.Get<Label>("WinLabel");
    _loseLabel = &panel.Get<Label>("LoseLabel");
    _pieceSprite = &panel.Get<Sprite>("PieceSprite");
    _wallSprite = &panel.Get<Sprite>("WallSprite");
    _friendRequest = &panel.Get<Button>("FriendRequest");
    _friendGo = &panel.Object("FriendGo");
    _inviteButton = &panel.Get<Button>("FriendGo/InviteButton");
    _loadingGo = &panel.Object("LoadingGo");
    _sendRequestGo = &panel.Object("SendRequestGo");
    _inputField = &panel.Get<InputField>("SendRequestGo/InputField");
    panel.OnClick("SendRequestGo/SendButton", [this] { SendRequest(); });
    // The label is read at the press, so the tag copied is the one on display then, not the one at
    // binding.
    panel.OnClick("CopyButton", [this] { CopyText(_tagLabel->text); });

    auto& avatar = panel.Get<AvatarModel>("AvatarModel");
    // Both callbacks hold the model weakly and do nothing once it has been destroyed.
    clearAvatarSlot = [ref = avatar.WeakRef<AvatarModel>()](AvatarContentType slot) {
        if (auto* model = ref.get()) model->Build("", slot, Color::White());
    };
    drawAvatar = [ref = avatar.WeakRef<AvatarModel>()](const std::vector<Models::UserAvatar>& worn) {
        if (auto* model = ref.get()) model->Build(worn);
    };
}
