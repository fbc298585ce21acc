#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Prefab.h"
#include "engine/RecycledList.h"
#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"

class UiScreen;

// One friend row: the name and one of three state marks; a press invites the friend it shows to a friend
// match.
class FriendObject : public Behaviour {
  public:
    explicit FriendObject(Services services) : _services(services) {}

    void Set(const Models::UserFriend& userFriend, UserState state);
    void ShowState(UserState state);

    void OnClick() override;
    // Invites a friend to a friend match and waits for them, as a press on their row does; false when the
    // invitation could not be sent (the player has been told).
    static bool Invite(const Services& services, const Models::UserFriend& userFriend);

    // Takes "NameLabel", "OnlineGo", "OfflineGo" and "InMatchGo" from its row
    // (templates/FriendObject.json), and shows the friend offline until told otherwise. Throws UiError
    // naming the file and the path of a missing widget.
    void Bind(const UiScreen& row);

  private:
    Services _services;
    Label* _nameLabel = nullptr;
    SceneObject* _onlineGo = nullptr;
    SceneObject* _offlineGo = nullptr;
    SceneObject* _inMatchGo = nullptr;
    Models::UserFriend _userFriend;
    bool _hasFriend = false;
};

// The friend list, listed again each time it is shown, in rows made only for what the list shows
// (RecycledList); rows are named after the friend's name. A friend's state is asked of the lobby once per
// listing, when their row first comes into view, and kept here by friend: a row bound to another friend as
// the list scrolls shows that friend's state and asks nothing more. A friend shows offline until answered.
class FriendMatchManager : public SceneSingleton<FriendMatchManager> {
  public:
    explicit FriendMatchManager(Services services) : _services(services) {}

    void Set();
    void OnEnable() override;

    // Takes its list from the friend panel (FriendMatchPanel.json: "FriendScrollView" holding
    // "FriendGrid") with rows made by row, and "FriendRequestGo", shown when there are no friends. Throws
    // UiError naming the file and the path of a missing widget.
    void Bind(const UiScreen& panel, Prefab row);

  private:
    Services _services;
    Prefab _friendObject;
    SceneObject* _friendRequestGo = nullptr;
    Grid* _grid = nullptr;
    RecycledList* _list = nullptr;  // on the grid's object
    ScrollView* _scrollView = nullptr;
    void BindRow(SceneObject& row, size_t index);
    void OnState(const CheckOnlineUser& answer);

    std::vector<Models::UserFriend> _friends;  // as listed, so rows bound later show the same list
    // The friends asked after in this listing, with their last answer (offline until one comes).
    std::unordered_map<std::uint32_t, UserState> _states;
};
