/*
 * Lists the player's friends with their state and sends friend-match invitations. Set copies the
 * friends, the recycled list calls BindRow for the rows it shows, BindRow asks the lobby about a
 * friend on first sight, and OnState stores the answer and repaints the rows showing that friend.
 * Bind has to come before Set, which lists nothing without its list and row prefab.
 */
#include "menus/FriendMatchManager.h"

#include <utility>

#include "engine/UiScreen.h"
#include "menus/LobbyNotice.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"
#include "net/RealtimeMainManager.h"

void FriendObject::Set(const Models::UserFriend& userFriend, UserState state) {
    _userFriend = userFriend;
    _hasFriend = true;
    SetText(_nameLabel, userFriend.friendName);
    ShowState(state);
}

void FriendObject::ShowState(UserState state) {
    // States other than ONLINE and IN_MATCH fall through to the offline mark, so one mark is
    // chosen in every case.
    SceneObject* shown = state == UserState::ONLINE     ? _onlineGo
                         : state == UserState::IN_MATCH ? _inMatchGo
                                                        : _offlineGo;
    for (SceneObject* mark : {_onlineGo, _offlineGo, _inMatchGo})
        if (mark) mark->SetActive(mark == shown);
}

void FriendObject::OnClick() {
    if (_hasFriend) Invite(_services, _userFriend);
}

bool FriendObject::Invite(const Services& services, const Models::UserFriend& userFriend) {
    const Models::User& user = Models::User::Instance();
    const ::StartMatch invitation = RealtimeMainManager::Invitation(user, userFriend.friendId);
    // An invitation that never left would have the player wait for a friend who knows nothing of it.
    auto* lobby = services.lobby;
    if (lobby && !lobby->InviteFriend(user, userFriend.friendId)) {
        LobbyNotice::NotSent(services.dialog);
        return false;
    }
    // These are written only past the failure return above, so an invitation that could not be
    // sent leaves the previous match name and start request untouched.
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
    if (auto* lobby = _services.lobby) {
        auto self = WeakRef<FriendMatchManager>();
        // The lobby keeps this handler after Set returns. The weak reference lets an answer that
        // arrives once the manager is gone be dropped.
        lobby->onCheckUserState = [self](const CheckOnlineUser& answer) {
            if (auto* m = self.get()) m->OnState(answer);
        };
    }
    _friends = Models::User::Instance().userFriends;
    // States change while the list is closed: each listing asks again.
    _states.clear();
    if (_friendRequestGo) _friendRequestGo->SetActive(_friends.empty());
    if (_scrollView) _scrollView->ResetPosition();
    if (_list && _friendObject)
        _list->Show(_friends.size(), _friendObject,
                    [this](SceneObject& row, size_t index) { BindRow(row, index); });
}

void FriendMatchManager::BindRow(SceneObject& row, size_t index) {
    const Models::UserFriend& userFriend = _friends[index];
    row.name = userFriend.friendName;
    // try_emplace adds OFFLINE only for an ID not yet in the map. When friend 9 scrolls away and
    // back, the second bind finds the stored state, first is false and no new check is sent.
    auto [state, first] = _states.try_emplace(userFriend.friendId, UserState::OFFLINE);
    if (first)
        if (auto* lobby = _services.lobby) lobby->Check(Models::User::Instance().ID, userFriend.friendId);
    if (auto* view = row.GetComponent<FriendObject>()) view->Set(userFriend, state->second);
}

void FriendMatchManager::OnState(const CheckOnlineUser& answer) {
    auto known = _states.find(answer.id);
    // An answer for a friend not yet asked about in this listing, such as a late one from the
    // listing before, is ignored.
    if (known == _states.end()) return;
    known->second = answer.state;
    if (!_list) return;
    for (const auto& [row, index] : _list->ShownRows())
        if (_friends[index].friendId == answer.id)
            if (auto* view = row->GetComponent<FriendObject>()) view->ShowState(answer.state);
}

void FriendObject::Bind(const UiScreen& row) {
    _nameLabel = &row.Get<Label>("NameLabel");
    _onlineGo = &row.Object("OnlineGo");
    _offlineGo = &row.Object("OfflineGo");
    _inMatchGo = &row.Object("InMatchGo");
    // The marks must be taken before this call, which switches them.
    ShowState(UserState::OFFLINE);
}

void FriendMatchManager::Bind(const UiScreen& panel, Prefab row) {
    _scrollView = &panel.Get<ScrollView>("FriendScrollView");
    _grid = &panel.Get<Grid>("FriendScrollView/FriendGrid");
    _list = &_grid->gameObject().AddComponent<RecycledList>();
    _friendObject = std::move(row);
    _friendRequestGo = &panel.Object("FriendRequestGo");
}
