/*
 * Keeps the lobby channel: Start opens it and turns incoming events into typed values for the
 * callbacks, while the outgoing calls serialize their arguments and hand them to Send. Messages
 * sent before the first connection wait in a routine; once a connection has existed and is lost,
 * Send drops them instead. isConnect means that the channel has connected at least once, and
 * nothing here sets it back, so IsDown combines it with the client's present state. The
 * announcement stored by AddPlayer is what later connections repeat.
 */
#include "net/RealtimeMainManager.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/RateLimit.h"
#include "net/RealtimeWire.h"

void RealtimeMainManager::Start() {
    // An address or certificate file already set on this object wins over the settings.
    const std::string uri = socketUri.empty() ? Settings::Current().lobbySocketUri : socketUri;
    if (socketOptions.extraCaFile.empty()) socketOptions.extraCaFile = Settings::Current().caFile;
    socketIoComponent = socketEnvironment
                            ? std::make_unique<socketio::Client>(uri, socketOptions, socketEnvironment)
                            : std::make_unique<socketio::Client>(uri, socketOptions);
    auto& io = *socketIoComponent;
    io.On("connect", [this](const socketio::Json&) {
        // The server binds a lobby connection to the device that names itself on it and closes one that
        // stays unnamed, so every later connection announces the player again; the first connection's
        // announcement is still waiting in SendAfterConnect.
        if (isConnect && !_announcement.empty())
            RealtimeWire::Emit(socketIoComponent.get(), "addPlayer", _announcement);
        // Set only after the test above: on the first connection it is still false, which keeps
        // the player from being announced twice. It also releases the routines waiting in
        // SendAfterConnect.
        isConnect = true;
    });
    for (const char* event : {"disconnect", "close", "error"}) {
        // The handler copies only the pointer, which stays valid after the loop because it points
        // to a string literal.
        io.On(event, [event](const socketio::Json& args) {
            Log::Debug(std::string("Realtime lobby channel ") + event + ": " + Models::Dump(args));
        });
    }
    io.On("disconnect", [this](const socketio::Json& args) { OnDisconnect(args); });
    io.On("limited", [this](const socketio::Json&) {
        RateLimit::Log();
        if (onRateLimited) onRateLimited();
    });
    io.On("addFriendRequest", [this](const socketio::Json& args) {
        // An event without a readable value is dropped, and so is one that nobody listens for; the
        // handlers below keep to this too.
        auto request = RealtimeWire::ReadFirst<AddFriendStruct>("addFriendRequest", args);
        if (request && _onAddFriend) _onAddFriend(*request);
    });
    io.On("refuseFriendRequest", [this](const socketio::Json& args) {
        auto refusal = RealtimeWire::ReadFirst<RefuseFriendStruct>("refuseFriendRequest", args);
        if (refusal && _onRefuseFriend) _onRefuseFriend(*refusal);
    });
    io.On("acceptFriendRequest", [this](const socketio::Json& args) {
        auto accepted = RealtimeWire::ReadFirst<AcceptFriendStruct>("acceptFriendRequest", args);
        // Returns early instead of joining the conditions, because the design event is reported
        // even when no accept callback is set.
        if (!accepted) return;
        if (_onAcceptFriend) _onAcceptFriend(*accepted);
        const auto& user = Models::User::Instance();
        if (onDesignEvent) onDesignEvent("friend:accept:" + std::to_string(user.ID) + ":" + user.name);
    });
    io.On("reject", [this](const socketio::Json& args) {
        auto invitation = RealtimeWire::ReadFirst<::StartMatch>("reject", args);
        if (!invitation) return;
        if (_onRejectAction) _onRejectAction(*invitation);
        if (onDesignEvent) onDesignEvent("match:online:friend:reject");
    });
    io.On("startMatch", [this](const socketio::Json& args) {
        auto invitation = RealtimeWire::ReadFirst<::StartMatch>("startMatch", args);
        if (invitation && _onStartMatchAction) _onStartMatchAction(*invitation);
    });
    io.On("check", [this](const socketio::Json& args) {
        auto answer = RealtimeWire::ReadFirst<CheckOnlineUser>("check", args);
        if (answer && onCheckUserState) onCheckUserState(*answer);
    });
    io.On("userState", [this](const socketio::Json& args) { OnUserState(args); });
    // Comes last, so that the handlers are in place before the first event can arrive.
    io.Connect();
}

void RealtimeMainManager::OnDestroy() {
    // Ends the client while this object still exists, since its handlers capture this.
    socketIoComponent.reset();
}

bool RealtimeMainManager::IsDown() const {
    // False until the first connection, so early messages wait rather than get dropped. The short
    // circuit also leaves the client untouched before Start has created it.
    return isConnect && !socketIoComponent->IsConnected();
}

void RealtimeMainManager::OnDisconnect(const socketio::Json& args) {
    // The client library leaves a session the server ended closed. Without a player to announce a new
    // connection would only be closed again; AddPlayer reopens it.
    const bool byServer = args.is_array() && !args.empty() && args[0] == "io server disconnect";
    // The reason is the first argument; for any other reason nothing is done here.
    if (byServer && !_announcement.empty()) socketIoComponent->Reconnect();
}

bool RealtimeMainManager::Send(const std::string& method, const std::string& data) {
    if (IsDown()) {
        Log::Warning("Realtime lobby channel is down, dropped \"" + method + "\"");
        return false;
    }
    StartRoutine(SendAfterConnect(method, data));
    // True means that the message was accepted for sending, not that the server received it.
    return true;
}

// Takes the strings by value: a coroutine keeps its parameters in its own frame, while references
// could dangle once the caller has returned during the wait.
Routine RealtimeMainManager::SendAfterConnect(std::string method, std::string data) {
    co_await WaitUntil{[this] { return isConnect; }};
    RealtimeWire::Emit(socketIoComponent.get(), method, data);
}

void RealtimeMainManager::AddPlayer(const Models::User& user) {
    // Stored before anything is sent, because the "connect" handler and OnDisconnect both depend
    // on it.
    _announcement = Models::Write(AddPlayerStruct{user.deviceId, user.tag, user.ID});
    // The "connect" handler announces on the connection this starts, or on the one under way.
    if (IsDown()) {
        socketIoComponent->Connect();
        return;
    }
    Send("addPlayer", _announcement);
}

bool RealtimeMainManager::AddFriendRequest(const std::string& friendTag) {
    return Send("addFriendRequest", Models::Write(AddFriendStruct{friendTag}));
}

bool RealtimeMainManager::AcceptFriendRequest(std::uint32_t ownId, std::uint32_t requesterId) {
    return Send("acceptFriendRequest", Models::Write(AcceptFriendStruct{ownId, requesterId}));
}

void RealtimeMainManager::Check(std::uint32_t ownId, std::uint32_t friendId) {
    Send("check", Models::Write(CheckUserStateStruct{ownId, friendId}));
}

::StartMatch RealtimeMainManager::Invitation(const Models::User& user, std::uint32_t friendId) {
    // The match name is built from the inviter's id, not the friend's.
    return ::StartMatch{user.ID, user.name, friendId, FriendMatchName(user.ID)};
}

bool RealtimeMainManager::InviteFriend(const Models::User& user, std::uint32_t friendId) {
    return Send("startMatch", Models::Write(Invitation(user, friendId)));
}

void RealtimeMainManager::RejectInvitation(const ::StartMatch& invitation) {
    // Sends the invitation back unchanged, so it still names the inviter first.
    Send("reject", Models::Write(invitation));
}

CheckOnlineUser RealtimeMainManager::StateAnswer(std::uint32_t askerId) const {
    // activeInHierarchy takes the parents into account: a match object under an inactive parent
    // does not count as a match. Without a match object the answer is ONLINE.
    const bool inMatch = _matchGo && _matchGo->activeInHierarchy();
    return CheckOnlineUser{Models::User::Instance().ID, askerId,
                           inMatch ? UserState::IN_MATCH : UserState::ONLINE};
}

void RealtimeMainManager::OnUserState(const socketio::Json& args) {
    auto question = RealtimeWire::ReadFirst<CheckUserStateStruct>("userState", args);
    if (!question) return;
    // Goes straight to the routine, without Send's IsDown test and warning: the question has just
    // come in over this same channel.
    StartRoutine(SendAfterConnect("userState", Models::Write(StateAnswer(question->userId))));
}
