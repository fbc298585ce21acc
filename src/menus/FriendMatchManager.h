#pragma once
#include "engine/Prefab.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"

// One friend row: the name and one of three state marks. A row shows offline until the lobby answers its
// state question; a press invites the friend to a friend match.
class FriendObject : public Behaviour {
  public:
    void Set(const Models::UserFriend& userFriend);
    void SendRequest();
    void Online();
    void Offline();
    void InMatch();
    const Models::UserFriend& UserFriend() const { return _userFriend; }
    bool HasFriend() const { return _hasFriend; }

    void OnEnable() override;
    void OnClick() override;
    // Invites a friend to a friend match and waits for them, as a press on their row does; false when the
    // invitation could not be sent (the player has been told).
    static bool Invite(const Models::UserFriend& userFriend);

    // Scene wiring.
    Label* _nameLabel = nullptr;
    SceneObject* _onlineGo = nullptr;
    SceneObject* _offlineGo = nullptr;
    SceneObject* _inMatchGo = nullptr;

  private:
    void ShowMark(SceneObject* shown);
    Models::UserFriend _userFriend;
    bool _hasFriend = false;
};

// The friend list, rebuilt each time it is shown; rows are named after the friend's name.
class FriendMatchManager : public SceneSingleton<FriendMatchManager> {
  public:
    void Set();
    void OnEnable() override;

    // Scene wiring.
    Prefab _friendObject;
    SceneObject* _friendRequestGo = nullptr;
    Grid* _grid = nullptr;
    ScrollView* _scrollView = nullptr;

  private:
    void OnState(const CheckOnlineUser& answer);
};
