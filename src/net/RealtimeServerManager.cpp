/*
 * Carries one online match over a Socket.IO client. Start ties the client's events to handlers,
 * which check the data and update the room, the players and the connection flags before they call
 * what the menu and the match have set. In the other direction the senders build JSON text and
 * pass it to Send, which waits for the first connection before emitting. Match actions carry
 * ROOM_NAME, so OnJoin or Rejoin has to set it first. _disconnected makes the next connection ask
 * for the match again, and _rejoining decides how OnReject and OnEndMatch read the server's
 * answer.
 */
#include "net/RealtimeServerManager.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "net/GameConstant.h"
#include "net/RateLimit.h"
#include "net/RealtimeWire.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"

RealtimeServerManager::RealtimeServerManager() : deviceId(ServerManager::DefaultDeviceId) {}

void RealtimeServerManager::Start() {
    const std::string uri = socketUri.empty() ? Settings::Current().matchSocketUri : socketUri;
    // A file set on the component wins; the setting fills in only when none was given.
    if (socketOptions.extraCaFile.empty()) socketOptions.extraCaFile = Settings::Current().caFile;
    socketIoComponent = socketEnvironment
                            ? std::make_unique<socketio::Client>(uri, socketOptions, socketEnvironment)
                            : std::make_unique<socketio::Client>(uri, socketOptions);
    auto& io = *socketIoComponent;
    // The handlers are registered before Connect at the end, so that no early event goes unheard.
    io.On("connect", [this](const socketio::Json&) { OnConnect(); });
    io.On("disconnect", [this](const socketio::Json&) { OnDisconnect(); });
    io.On("close", [this](const socketio::Json&) { OnClose(); });
    io.On("error", [](const socketio::Json& args) {
        // What the server sent may name a device; it goes to the debug lines only.
        Log::Warning("Realtime match channel error");
        Log::Debug("Realtime match channel error: " + Models::Dump(args));
    });
    io.On("join", [this](const socketio::Json& args) { OnJoin(args); });
    io.On("move", [this](const socketio::Json& args) { OnMove(args); });
    io.On("addWall", [this](const socketio::Json& args) { OnAddWall(args); });
    io.On("timeOut", [this](const socketio::Json& args) { OnTimeOut(args); });
    io.On("endMatch", [this](const socketio::Json& args) { OnEndMatch(args); });
    io.On("reject", [this](const socketio::Json&) { OnReject(); });
    io.On("reJoin", [this](const socketio::Json& args) { OnReJoin(args); });
    io.On("chat", [this](const socketio::Json& args) { OnChat(args); });
    io.On("robotDraws", [this](const socketio::Json& args) { OnRobotDraws(args); });
    io.On("limited", [this](const socketio::Json&) {
        RateLimit::Log();
        if (onRateLimited) onRateLimited();
    });
    io.Connect();
}

// The indicator tells of a channel in use: the menu switches it off when a search ends, whether or not the
// link came back.
void RealtimeServerManager::OnEnable() {
    if (_disconnected) ReportConnectionLost(true);
}

void RealtimeServerManager::OnDisable() {
    ReportConnectionLost(false);
}

void RealtimeServerManager::OnDestroy() {
    // The client's handlers hold a bare pointer to this object, so the client must not outlive it.
    socketIoComponent.reset();
}

void RealtimeServerManager::Send(const std::string& method, const std::string& data) {
    if (!isActiveAndEnabled()) {
        Log::Debug("Realtime match channel is off, \"" + method + "\" dropped");
        return;
    }
    StartRoutine(SendAfterConnect(method, data));
}

// Both strings are taken by value because the coroutine can outlive the call: references would
// dangle once the wait has suspended it. The client pointer is fetched after the wait, and Emit
// copes with null.
Routine RealtimeServerManager::SendAfterConnect(std::string method, std::string data) {
    co_await WaitUntil{[this] { return isConnect; }};
    RealtimeWire::Emit(socketIoComponent.get(), method, data);
}

void RealtimeServerManager::StartMatch(const std::string& userDeviceId, const std::string& matchName) {
    // Kept even when Send drops the event; a later "forceJoin" names the match by it.
    MATCH_NAME = matchName;
    Send("startMatch", Models::Write(StartMatchStruct{userDeviceId, matchName}));
}

void RealtimeServerManager::Reject() {
    Send("reject", "");
}

void RealtimeServerManager::AskForMatchLog() {
    // With no room known _rejoining must stay down, otherwise the "reject" that ends a search
    // would be handled as a lost match.
    if (ROOM_NAME.empty()) return;
    _rejoining = true;
    Send("forceJoin", Models::Write(ForceJoinStruct{deviceId, MATCH_NAME, ROOM_NAME}));
}

void RealtimeServerManager::SendMove(const MoveStruct& move) {
    // Room and signature are fixed here, at the call, so a message that waits for the first
    // connection keeps the room it was built for.
    Send("move", MatchMessage(Models::Write(move), true));
}

void RealtimeServerManager::SendWall(const WallStruct& wall) {
    Send("addWall", MatchMessage(Models::Write(wall), true));
}

void RealtimeServerManager::SendEndMatch(const EndMatchStruct& result) {
    Send("endMatch", MatchMessage(Models::Write(result), true));
}

void RealtimeServerManager::SendChat(const ChatStruct& chat) {
    Send("chat", MatchMessage(Models::Write(chat), false));
}

void RealtimeServerManager::Rejoin(std::vector<Models::TinyUser> players) {
    // A shorter list changes nothing: the current players and room stay.
    if (players.size() < 2) return;
    _tinyUsers = std::move(players);
    ROOM_NAME = _tinyUsers[0].matchId;
    StartRoutine(RejoinWhenWired());
}

Routine RealtimeServerManager::RejoinWhenWired() {
    // onLastLogs has to be set first because OnReJoin discards the log when nobody listens. The
    // room and match names are read after the wait, so the request carries those current at that
    // moment.
    co_await WaitUntil{[this] { return isConnect && onLastLogs != nullptr; }};
    _rejoining = true;
    Send("forceJoin", Models::Write(ForceJoinStruct{deviceId, MATCH_NAME, ROOM_NAME}));
}

// Entry 0 becomes player one and entry 1 player two. A computer rival is looked for in entry 1
// alone and is named "robot" instead of by its device ID. With fewer than two players known, the
// player members keep their defaults.
EndMatchStruct RealtimeServerManager::MakeEndMatch(const std::string& winnerDeviceId) const {
    EndMatchStruct result;
    result.deviceId = winnerDeviceId;
    result.matchName = GameConstant::MatchName;
    if (_tinyUsers.size() >= 2) {
        const auto& one = _tinyUsers[0];
        const auto& two = _tinyUsers[1];
        result.isBot = two.isBot;
        result.playerOneDeviceId = one.deviceId;
        result.playerOneName = one.name;
        result.playerOnePieceId = one.pieceId;
        result.playerOneWallId = one.wallId;
        result.playerTwoDeviceId = two.isBot ? "robot" : two.deviceId;
        result.playerTwoName = two.name;
        result.playerTwoPieceId = two.pieceId;
        result.playerTwoWallId = two.wallId;
    }
    result.winState = WinState::WIN;
    return result;
}

std::string RealtimeServerManager::Signature(const std::string& dataText) {
    // Uses the room of this moment and the exact bytes of dataText: one space more gives another
    // digest.
    return RequestManager::ComputeSha256Hash(Settings::Current().matchSalt + ROOM_NAME + dataText);
}

// In room r1 the unsigned data {"a":1} becomes {"roomName":"r1","data":{"a":1},"hash":null}. Dump
// quotes and escapes the room name, but dataText goes in raw and has to be valid JSON: with empty
// text the whole message would not parse, and Emit would not send it.
std::string RealtimeServerManager::MatchMessage(const std::string& dataText, bool sign) {
    // The data goes in as the very text that was digested, so the server reads what was signed.
    std::string text = "{\"roomName\":" + Models::Dump(ROOM_NAME) + ",\"data\":" + dataText + ",\"hash\":";
    text += sign ? Models::Dump(Signature(dataText)) : "null";
    return text + "}";
}

void RealtimeServerManager::OnConnect() {
    // Goes up first so that the "forceJoin" below need not wait. Only a connection that follows a
    // drop or a close asks for the match.
    isConnect = true;
    if (_disconnected) {
        _disconnected = false;
        AskForMatchLog();
    }
    ReportConnectionLost(false);
}

void RealtimeServerManager::OnDisconnect() {
    // A new link is requested here, while OnClose only records the loss. In both, _disconnected
    // stays up when the object is switched off, so that OnEnable can still report it.
    if (socketIoComponent) socketIoComponent->Connect();
    _disconnected = true;
    ReportConnectionLost(true);
}

void RealtimeServerManager::OnClose() {
    _disconnected = true;
    ReportConnectionLost(true);
}

void RealtimeServerManager::OnJoin(const socketio::Json& args) {
    auto users = RealtimeWire::ReadFirst<std::vector<Models::TinyUser>>("join", args);
    if (!users) return;
    if (users->size() < 2) {
        Log::Warning("Realtime: \"join\" without two players, ignored");
        return;
    }
    _tinyUsers = std::move(*users);
    ROOM_NAME = _tinyUsers[0].matchId;
    // Two entries with the same device ID are stored, room included, but not announced.
    if (_tinyUsers[0].deviceId != _tinyUsers[1].deviceId && OnJoinRecieve) OnJoinRecieve();
}

std::optional<Models::Tick> RealtimeServerManager::ReadTick(const char* event, const socketio::Json& args) {
    return RealtimeWire::ReadFirst<Models::Tick>(event, args);
}

void RealtimeServerManager::OnMove(const socketio::Json& args) {
    auto tick = ReadTick("move", args);
    if (!tick) return;
    // The move may come as an object or as JSON text in a string. Read takes both, and writing the
    // checked record back gives onTick an object either way. The type follows from the event's
    // name, whatever the tick said.
    auto move = RealtimeWire::Read<MoveStruct>("move", tick->data);
    if (!move) return;
    tick->tickType = TickType::MOVE;
    tick->data = Models::ToJson(*move);
    if (onTick) onTick(*tick);
}

void RealtimeServerManager::OnAddWall(const socketio::Json& args) {
    auto tick = ReadTick("addWall", args);
    if (!tick) return;
    auto wall = RealtimeWire::Read<WallStruct>("addWall", tick->data);
    if (!wall) return;
    tick->tickType = TickType::ADD_WALL;
    tick->data = Models::ToJson(*wall);
    if (onTick) onTick(*tick);
}

void RealtimeServerManager::OnTimeOut(const socketio::Json& args) {
    auto tick = ReadTick("timeOut", args);
    if (!tick) return;
    tick->tickType = TickType::TIME_OUT;
    if (onTick) onTick(*tick);
}

void RealtimeServerManager::OnEndMatch(const socketio::Json& args) {
    const auto* first = RealtimeWire::FirstArgument("endMatch", args);
    if (!first) return;
    // Only the winner has to read well; the other members are taken when they do too.
    auto winner = first->is_object() ? first->find("deviceId") : first->end();
    // The order of the tests matters: get_ref throws on a value that is not a string.
    if (!first->is_object() || winner == first->end() || !winner->is_string() ||
        winner->get_ref<const std::string&>().empty()) {
        // The server calls off a match it cannot resume (fees refunded, nobody won) by answering the
        // rejoin with a result that names no winner.
        if (_rejoining) {
            LoseMatch("the server called off match ");
            return;
        }
        Log::Warning("Realtime: \"endMatch\" without a winner dropped");
        return;
    }
    auto result = Models::FromJson<EndMatchStruct>(*first);
    if (!result) {
        // A result with an unreadable member still ends the match, as a blank one that carries the
        // winner alone.
        result = EndMatchStruct{};
        result->deviceId = winner->get<std::string>();
    }
    // Lowered before the callback, so that a "reject" for a search started from there is not taken
    // for a refused rejoin.
    _rejoining = false;
    if (onEndMatchReceive) onEndMatchReceive(*result);
    DesignEvent("match:online:" + GameConstant::MatchName + ":end");
}

void RealtimeServerManager::OnReject() {
    if (_rejoining) {
        LoseMatch("the server does not know any more match ");
        return;
    }
    // Reset before onReject runs, so the callback already finds it empty.
    GameConstant::LastStartMatch.reset();
    if (onReject) onReject();
    DesignEvent("match:online:" + GameConstant::MatchName + ":reject");
}

// The room name is logged, then cleared before onMatchLost runs; from then on AskForMatchLog sends
// nothing until a room is set again. The text in why ends with a space because the name is
// appended to it. The players stay stored.
void RealtimeServerManager::LoseMatch(const std::string& why) {
    _rejoining = false;
    Log::Warning("Realtime: " + why + ROOM_NAME);
    ROOM_NAME.clear();
    if (onMatchLost) onMatchLost();
}

void RealtimeServerManager::OnReJoin(const socketio::Json& args) {
    auto ticks = RealtimeWire::ReadFirst<std::vector<Models::Tick>>("reJoin", args);
    if (!ticks) return;
    // An unreadable log has returned above with the flag still up, so a "reject" after it still
    // counts as the rejoin's answer.
    _rejoining = false;
    if (onLastLogs) onLastLogs(*ticks);
    ReportConnectionLost(false);
}

void RealtimeServerManager::OnChat(const socketio::Json& args) {
    auto message = RealtimeWire::ReadFirst<MatchMessageStruct>("chat", args);
    if (!message) return;
    auto chat = RealtimeWire::Read<ChatStruct>("chat", message->data);
    if (!chat) return;
    message->data = Models::ToJson(*chat);
    if (onChat) onChat(*message);
}

void RealtimeServerManager::OnRobotDraws(const socketio::Json& args) {
    // Each event replaces the last, and one that cannot be read leaves nothing stored.
    _robotDraws = RealtimeWire::ReadFirst<RobotDrawsStruct>("robotDraws", args);
}

std::optional<std::vector<int>> RealtimeServerManager::RobotDraws(int tickNumber) const {
    // Draws serve one room and one turn: with draws stored for tick 7, asking for tick 8 gives
    // empty, and so does tick 7 once the room has changed.
    if (!_robotDraws || _robotDraws->roomName != ROOM_NAME || _robotDraws->tickNumber != tickNumber)
        return {};
    return _robotDraws->draws;
}

void RealtimeServerManager::ReportConnectionLost(bool lost) {
    // Only a loss is held back while switched off. The false must pass, since OnDisable relies on
    // it to clear the indicator.
    if (lost && !isActiveAndEnabled()) return;
    if (onConnectionLost) onConnectionLost(lost);
}

void RealtimeServerManager::DesignEvent(const std::string& event) {
    if (onDesignEvent) onDesignEvent(event);
}
