#include "menus/FriendMatchManager.h"

#include "engine/Log.h"
#include "menus/LobbyNotice.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"

void FriendObject::Set(const Models::UserFriend& userFriend) {
    _userFriend = userFriend;
    _hasFriend = true;
    SetText(_nameLabel, userFriend.friendName);
    SendRequest();
}

void FriendObject::SendRequest() {
    Offline();
    if (auto* lobby = RealtimeMainManager::Instance())
        lobby->Check(Models::User::Instance().ID, _userFriend.friendId);
}

void FriendObject::OnEnable() {
    if (_hasFriend) SendRequest();
}

void FriendObject::ShowMark(SceneObject* shown) {
    for (SceneObject* mark : {_onlineGo, _offlineGo, _inMatchGo})
        if (mark) mark->SetActive(mark == shown);
}

void FriendObject::Online() {
    ShowMark(_onlineGo);
}

void FriendObject::Offline() {
    ShowMark(_offlineGo);
}

void FriendObject::InMatch() {
    ShowMark(_inMatchGo);
}

void FriendObject::OnClick() {
    if (_hasFriend) Invite(_userFriend);
}

bool FriendObject::Invite(const Models::UserFriend& userFriend) {
    const Models::User& user = Models::User::Instance();
    const ::StartMatch invitation = RealtimeMainManager::Invitation(user, userFriend.friendId);
    // An invitation that never left would have the player wait for a friend who knows nothing of it.
    auto* lobby = RealtimeMainManager::Instance();
    if (lobby && !lobby->InviteFriend(user, userFriend.friendId)) {
        LobbyNotice::NotSent();
        return false;
    }
    GameConstant::MatchName = "friend";
    GameConstant::LastStartMatch = invitation;
    if (auto* main = MainManager::Instance()) {
        main->StartMatch(invitation.matchName);
        main->WaitForFriend(userFriend.friendName);
    }
    return true;
}

void FriendMatchManager::OnEnable() {
    Set();
}

void FriendMatchManager::Set() {
    if (auto* lobby = RealtimeMainManager::Instance()) {
        auto self = WeakRef<FriendMatchManager>();
        lobby->onCheckUserState = [self](const CheckOnlineUser& answer) {
            if (auto* m = self.get()) m->OnState(answer);
        };
    }
    if (!_grid) return;
    _grid->gameObject().DestroyChildren();
    const auto& friends = Models::User::Instance().userFriends;
    if (_friendRequestGo) _friendRequestGo->SetActive(friends.empty());
    if (friends.empty()) return;
    for (const auto& userFriend : friends) {
        if (!_friendObject) break;
        SceneObject& row = _friendObject(_grid->gameObject());
        row.name = userFriend.friendName;
        if (auto* view = row.GetComponent<FriendObject>()) view->Set(userFriend);
    }
    if (_grid->gameObject().activeInHierarchy()) {
        _grid->Reposition();
        if (_scrollView) _scrollView->ResetPosition();
    }
}

void FriendMatchManager::OnState(const CheckOnlineUser& answer) {
    if (!_grid) return;
    for (auto* row : _grid->gameObject().GetComponentsInChildren<FriendObject>(true)) {
        if (!row->HasFriend() || row->UserFriend().friendId != answer.id) continue;
        switch (answer.state) {
            case UserState::IN_MATCH:
                row->InMatch();
                break;
            case UserState::OFFLINE:
                row->Offline();
                break;
            case UserState::ONLINE:
                row->Online();
                break;
        }
    }
}
