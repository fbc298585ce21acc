#pragma once
// The lobby realtime channel, open while the main scene runs: announces the signed-in player, carries
// friend requests and acceptances, friend-match invitations and their refusals, and questions and answers
// about whether a user is online, offline or in a match.
//
// Wiring (all callbacks run on the main thread): once sign-in has completed the menu sends AddPlayer and
// sets OnStartMatchAction, OnRejectAction, OnAddFriendAation and OnAcceptFriendAction; the friend list sets
// onCheckUserState each time it is rebuilt and calls Check for each friend row shown; the scene sets
// _matchGo to the match view's root, so that "userState" questions are answered with IN_MATCH while it is
// shown. onDesignEvent receives the analytics design events of this channel.
//
// Once a player has been announced the channel does not stay down: a lost link reconnects by itself, and a
// close by the server (which closes connections that name no player for a while) is followed by a new
// connection after the same growing delays; every new connection announces the player again. Before that
// a close by the server is left alone, and AddPlayer opens the channel again. What is sent while the
// channel is down is lost, and the sender learns it from Send's result.
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/SceneSingleton.h"
#include "net/NetworkTimeouts.h"
#include "net/models/Catalogue.h"
#include "net/models/Realtime.h"
#include "net/models/User.h"
#include "net/socketio/Client.h"

class RealtimeMainManager : public SceneSingleton<RealtimeMainManager> {
  public:
    // Connection settings, read when the component starts: the address (empty: the lobbySocketUri
    // setting), the client's options (made with the settings' time-outs) and, for tests, the
    // environment it runs on (none: the network thread).
    std::string socketUri;
    socketio::Options socketOptions = ChannelOptionsFrom(Settings::Current().timeouts);
    std::shared_ptr<socketio::Environment> socketEnvironment;
    std::unique_ptr<socketio::Client> socketIoComponent;

    // Set by the first successful connection, never cleared: only messages sent before it wait.
    bool isConnect = false;
    // The match view's root (same scene); while it is shown the user counts as in a match.
    SceneObject* _matchGo = nullptr;

    std::function<void(const CheckOnlineUser&)> onCheckUserState;
    std::function<void(const std::string& event)> onDesignEvent;
    // The server refused an event of this device for coming too fast ("limited").
    std::function<void()> onRateLimited;

    std::function<void(const ::StartMatch&)>& OnStartMatchAction() { return _onStartMatchAction; }
    std::function<void(const ::StartMatch&)>& OnRejectAction() { return _onRejectAction; }
    std::function<void(const AddFriendStruct&)>& OnAddFriendAation() { return _onAddFriend; }
    std::function<void(const AcceptFriendStruct&)>& OnAcceptFriendAction() { return _onAcceptFriend; }
    std::function<void(const RefuseFriendStruct&)>& OnRefuseFriendAction() { return _onRefuseFriend; }

    // data: the JSON text of the event's argument. Emitted once the channel has connected for the first
    // time, at once after that. False when the event is dropped because the channel, connected before,
    // is down now.
    bool Send(const std::string& method, const std::string& data);
    Routine SendAfterConnect(std::string method, std::string data);

    // The senders of the lobby's events; those that return false dropped their event as Send does.
    // AddPlayer opens the channel again when it is down, and the new connection carries the announcement.
    void AddPlayer(const Models::User& user);
    bool AddFriendRequest(const std::string& friendTag);
    bool AcceptFriendRequest(std::uint32_t ownId, std::uint32_t requesterId);
    void Check(std::uint32_t ownId, std::uint32_t friendId);
    // Invites friendId to the user's friend match: sends Invitation(user, friendId).
    bool InviteFriend(const Models::User& user, std::uint32_t friendId);
    static ::StartMatch Invitation(const Models::User& user, std::uint32_t friendId);
    void RejectInvitation(const ::StartMatch& invitation);

    // The answer to a state question from askerId as this device would give it now.
    CheckOnlineUser StateAnswer(std::uint32_t askerId) const;

    void Start() override;
    void OnDestroy() override;

  private:
    void OnUserState(const socketio::Json& args);
    void OnDisconnect(const socketio::Json& args);
    // The channel has connected before and is down now.
    bool IsDown() const;

    // The last "addPlayer" text, sent again on every reconnection.
    std::string _announcement;
    std::function<void(const AddFriendStruct&)> _onAddFriend;
    std::function<void(const AcceptFriendStruct&)> _onAcceptFriend;
    std::function<void(const RefuseFriendStruct&)> _onRefuseFriend;
    std::function<void(const ::StartMatch&)> _onRejectAction;
    std::function<void(const ::StartMatch&)> _onStartMatchAction;
};
