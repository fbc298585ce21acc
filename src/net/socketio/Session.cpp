/*
 * Runs one Socket.IO connection as a state machine driven by transport and timer callbacks. An
 * attempt is Connecting until the Engine.IO handshake, Open until the server confirms the
 * namespace, then Connected. Frames pass through the Engine.IO decoder and then the packet decoder
 * before they reach the listener or a waiting ack handler. Lost links, timeouts and server
 * disconnects meet in one ending routine, which tears down the link and settles the next state
 * before it calls out.
 */
#include "net/socketio/Session.h"

#include "engine/Log.h"
#include "net/socketio/Backoff.h"
#include "net/socketio/SocketIoPacket.h"

namespace socketio {

using engineio::PacketType;

namespace {
constexpr const char* kClientDisconnect = "io client disconnect";
constexpr const char* kServerDisconnect = "io server disconnect";
constexpr const char* kPingTimeout = "ping timeout";
constexpr const char* kParseError = "parse error";
constexpr const char* kTimeout = "timeout";
constexpr const char* kTransportClose = "transport close";

std::string Describe(const std::string& nsp) {
    return "socket.io " + nsp + ": ";
}

// The client's own events: a server event of that name would pass for a change of connection state.
bool IsReserved(const std::string& name) {
    return name == "connect" || name == "disconnect" || name == "close" || name == "error";
}

// A CONNECT or DISCONNECT of the namespace.
std::string Control(packet::Type type, const std::string& nsp) {
    packet::Packet control;
    control.type = type;
    control.nsp = nsp;
    return packet::Encode(control);
}
}  // namespace

// The environment and the listener are held by reference and must outlive the session.
Session::Session(Endpoint endpoint, Options options, Environment& environment, SessionListener& listener)
    : endpoint_(std::move(endpoint)),
      options_(std::move(options)),
      environment_(environment),
      listener_(listener),
      connectTimer_(environment.CreateTimer()),
      pingTimer_(environment.CreateTimer()),
      livenessTimer_(environment.CreateTimer()),
      reconnectTimer_(environment.CreateTimer()) {}

// The DISCONNECT is queued before the transport is destroyed, since an open link still writes its
// queued frames while closing.
Session::~Session() {
    if (state_ == State::Connected)
        Send(PacketType::Message, Control(packet::Type::Disconnect, endpoint_.nsp));
    StopConnection();
    reconnectTimer_->Cancel();
    // Listeners are not told about acks that die with the session.
    for (auto& [id, pending] : pendingAcks_) pending.timer->Cancel();
}

void Session::Connect() {
    switch (state_) {
        case State::Idle:
        case State::Closed:
            // Only a fresh start resets the count. Connect during Waiting skips the delay but
            // keeps the count, so the attempt limit still applies.
            attempts_ = 0;
            StartAttempt();
            break;
        case State::Waiting:
            reconnectTimer_->Cancel();
            StartAttempt();
            break;
        case State::Connecting:
        case State::Open:
        case State::Connected:
            break;
    }
}

void Session::Reconnect() {
    if (state_ != State::Idle && state_ != State::Closed) return;
    // The count is not reset here. Once the limit has been reached, this fails again at once until
    // Connect, Close or a successful join clears it.
    if (ScheduleReconnect()) return;
    Log::Warning(Describe(endpoint_.nsp) + "gave up reconnecting");
    listener_.OnError(Json("reconnection failed"));
}

void Session::Close() {
    // Both flags are read first because the teardown below changes what they test. While Waiting
    // there is no transport, so a Close then reports nothing to the listener.
    const bool wasConnected = state_ == State::Connected;
    const bool hadConnection = transport_ != nullptr;
    if (wasConnected) Send(PacketType::Message, Control(packet::Type::Disconnect, endpoint_.nsp));
    StopConnection();
    reconnectTimer_->Cancel();
    attempts_ = 0;
    // Set before any handler runs, so that an Emit from inside one is refused instead of being
    // registered on the dead connection.
    state_ = State::Closed;
    FailPendingAcks();
    if (wasConnected) listener_.OnDisconnect(kClientDisconnect);
    if (hadConnection) listener_.OnClose(kClientDisconnect);
}

void Session::Emit(const std::string& name, const Json& args, AckHandler onAck) {
    if (state_ != State::Connected) {
        Log::Warning(Describe(endpoint_.nsp) + "not connected, dropped \"" + name + "\"");
        if (onAck) onAck(false, Json::array());
        return;
    }
    std::optional<std::uint64_t> ackId;
    if (onAck) {
        // Ids keep counting across connections, so an old id is not reused for a newer event.
        ackId = nextAckId_++;
        auto timer = environment_.CreateTimer();
        timer->Start(options_.ackTimeout, [this, id = *ackId] {
            auto it = pendingAcks_.find(id);
            if (it == pendingAcks_.end()) return;
            // The handler is moved out before the erase, which destroys the very timer whose
            // action is running. The Timer contract allows that.
            auto handler = std::move(it->second.handler);
            pendingAcks_.erase(it);
            Log::Warning(Describe(endpoint_.nsp) + "no acknowledgement in time");
            handler(false, Json::array());
        });
        pendingAcks_[*ackId] = PendingAck{std::move(onAck), std::move(timer)};
    }
    Send(PacketType::Message, packet::Encode(packet::MakeEvent(endpoint_.nsp, name, args, ackId)));
}

void Session::SendAck(const AckToken& token, const Json& args) {
    // A token from connection 1 is ignored once the session has rejoined as connection 2, where
    // the same id could belong to another event.
    if (state_ != State::Connected || token.connection != connection_) return;
    // A single value is wrapped because ack data must be an array: 5 is sent as [5].
    Send(PacketType::Message, packet::Encode({packet::Type::Ack, endpoint_.nsp, token.id,
                                              args.is_array() ? args : Json::array({args})}));
}

void Session::StartAttempt() {
    state_ = State::Connecting;
    transport_ = environment_.CreateTransport();
    // Covers the handshake and the join together: it is cancelled by the namespace's CONNECT or an
    // ERROR, not by the link opening.
    connectTimer_->Start(options_.timeout, [this] { End(kTimeout, true); });
    TransportEvents events;
    events.onOpen = [this] { Log::Debug(Describe(endpoint_.nsp) + "link open, waiting for the handshake"); };
    events.onMessage = [this](std::string text) { OnFrame(text); };
    // The reason is taken by value, so it survives End destroying the transport that is making
    // this call.
    events.onClose = [this](std::string reason) { End(reason, true); };
    transport_->Open(endpoint_, std::move(events));
}

void Session::OnFrame(const std::string& text) {
    const auto frame = engineio::Decode(text);
    if (!frame) {
        Log::Warning(Describe(endpoint_.nsp) + "dropped a frame that is not an Engine.IO packet");
        return;
    }
    if (state_ == State::Connecting) {
        if (frame->type == PacketType::Open) {
            OnHandshake(frame->data);
        } else {
            Log::Warning(Describe(endpoint_.nsp) + "dropped a packet that came before the handshake");
        }
        return;
    }
    // Armed before the switch, so that a Close packet or a server DISCONNECT handled below can
    // still cancel it.
    ArmLiveness(pingInterval_ + pingTimeout_);
    switch (frame->type) {
        case PacketType::Pong:
            // Only a pong schedules the next ping, so at most one ping is awaiting its answer.
            SchedulePing();
            break;
        case PacketType::Ping:
            Send(PacketType::Pong, frame->data);
            break;
        case PacketType::Message:
            OnPacket(frame->data);
            break;
        case PacketType::Close:
            End(kTransportClose, true);
            break;
        case PacketType::Open:
            Log::Warning(Describe(endpoint_.nsp) + "dropped a second handshake");
            break;
        case PacketType::Upgrade:
        case PacketType::Noop:
            break;
    }
}

void Session::OnHandshake(const std::string& data) {
    const auto handshake = engineio::ParseHandshake(data);
    if (!handshake) {
        Log::Warning(Describe(endpoint_.nsp) + "malformed handshake");
        End(kParseError, true);
        return;
    }
    state_ = State::Open;
    // The intervals must be stored before the ping and liveness timers below are started from
    // them.
    pingInterval_ = handshake->pingInterval;
    pingTimeout_ = handshake->pingTimeout;
    SchedulePing();
    ArmLiveness(pingInterval_ + pingTimeout_);
    // The server joins every connection to "/" by itself; a second CONNECT would join it twice.
    if (endpoint_.nsp != "/") Send(PacketType::Message, Control(packet::Type::Connect, endpoint_.nsp));
}

void Session::OnPacket(const std::string& text) {
    auto decoded = packet::Decode(text);
    if (!decoded.packet) {
        Log::Warning(Describe(endpoint_.nsp) + "dropped a packet: " + decoded.error);
        return;
    }
    auto& packet = *decoded.packet;
    // A session for another namespace still receives the server's automatic CONNECT for "/".
    // Without this check that packet would pass for its own join.
    if (packet.nsp != endpoint_.nsp) return;
    switch (packet.type) {
        case packet::Type::Connect:
            // A repeated CONNECT is ignored once joined. Counting it would change the connection
            // number and void ack tokens already handed out.
            if (state_ != State::Open) return;
            state_ = State::Connected;
            connectTimer_->Cancel();
            attempts_ = 0;
            ++connection_;
            listener_.OnConnect();
            break;
        case packet::Type::Disconnect:
            // No automatic retry: the session stays Closed until the owner calls Connect or
            // Reconnect.
            End(kServerDisconnect, false);
            break;
        case packet::Type::Event: {
            if (state_ != State::Connected) {
                Log::Warning(Describe(endpoint_.nsp) + "dropped an event that came before the connection");
                return;
            }
            auto& data = *packet.data;
            // Decode has already refused events whose data is not an array starting with a string,
            // so this access cannot fail. For ["chat",1,2] the listener gets "chat" and [1,2].
            const std::string name = data[0].get<std::string>();
            if (IsReserved(name)) {
                Log::Warning(Describe(endpoint_.nsp) + "dropped an event with the reserved name \"" + name +
                             "\"");
                return;
            }
            data.erase(data.begin());
            std::optional<AckToken> ack;
            if (packet.ackId) ack = AckToken{connection_, *packet.ackId};
            listener_.OnEvent(name, data, ack);
            break;
        }
        case packet::Type::Ack:
            // The id is present because Decode refuses an ACK without one. Missing data becomes an
            // empty array.
            OnAck(*packet.ackId, packet.data.value_or(Json::array()));
            break;
        case packet::Type::Error:
            // A refused join keeps the Engine.IO link open, as the official client does.
            connectTimer_->Cancel();
            listener_.OnError(packet.data.value_or(Json()));
            break;
        case packet::Type::BinaryEvent:
        case packet::Type::BinaryAck:
            break;
    }
}

void Session::OnAck(std::uint64_t id, const Json& args) {
    auto it = pendingAcks_.find(id);
    if (it == pendingAcks_.end()) {
        Log::Warning(Describe(endpoint_.nsp) + "dropped an acknowledgement nobody waits for");
        return;
    }
    auto handler = std::move(it->second.handler);
    // Erased before the call, so the timeout cannot also fire and the handler may safely emit
    // again.
    pendingAcks_.erase(it);
    handler(true, args);
}

// Take an interval of 25 s and a timeout of 5 s. A pong at 0 s puts the ping at 25 s and the
// deadline at 30 s. An event at 10 s moves the deadline to 35 + 5 = 40 s, less the 5 s already
// counted in 35, but the ping at 25 s brings it back to 30 s.
void Session::SchedulePing() {
    pingTimer_->Start(pingInterval_, [this] {
        Send(PacketType::Ping);
        ArmLiveness(pingTimeout_);
    });
}

void Session::ArmLiveness(std::chrono::milliseconds after) {
    livenessTimer_->Start(after, [this] { End(kPingTimeout, true); });
}

void Session::Send(PacketType type, const std::string& data) {
    // Without a transport the packet is silently dropped.
    if (transport_) transport_->Send(engineio::Encode(type, data));
}

void Session::End(const std::string& reason, bool reconnect) {
    // The first call leaves these three states, so a second cause for the same connection, such as
    // a close after a timeout, is ignored.
    if (state_ != State::Connecting && state_ != State::Open && state_ != State::Connected) return;
    const bool wasConnected = state_ == State::Connected;
    StopConnection();
    state_ = State::Closed;
    // Decided before anyone is told, so that a listener calling Connect or Close acts on the new state.
    const bool gaveUp = reconnect && options_.reconnection && !ScheduleReconnect();
    FailPendingAcks();
    if (wasConnected) {
        Log::Debug(Describe(endpoint_.nsp) + "disconnected: " + reason);
        listener_.OnDisconnect(reason);
    } else {
        Log::Debug(Describe(endpoint_.nsp) + "connection failed: " + reason);
        listener_.OnError(Json("connection failed: " + reason));
    }
    listener_.OnClose(reason);
    if (gaveUp) {
        Log::Warning(Describe(endpoint_.nsp) + "gave up reconnecting");
        listener_.OnError(Json("reconnection failed"));
    }
}

bool Session::ScheduleReconnect() {
    // With a limit of 2, the first two failures schedule retries (0 becomes 1, then 2) and the
    // third returns false: three tries in all. The delay is computed from the count before it is
    // raised, so the first retry uses 0.
    if (options_.reconnectionAttempts && attempts_ >= *options_.reconnectionAttempts) return false;
    const auto delay = BackoffDelay(options_.backoff, attempts_, environment_.Random());
    ++attempts_;
    state_ = State::Waiting;
    reconnectTimer_->Start(delay, [this] { StartAttempt(); });
    return true;
}

// Leaves the reconnect timer alone; callers that want no retry cancel it themselves.
void Session::StopConnection() {
    connectTimer_->Cancel();
    pingTimer_->Cancel();
    livenessTimer_->Cancel();
    transport_.reset();
}

void Session::FailPendingAcks() {
    // Handlers may call back into the session, so the loop walks a private copy that their changes
    // cannot disturb. The clear is needed because a moved-from map has no guaranteed content.
    auto pending = std::move(pendingAcks_);
    pendingAcks_.clear();
    for (auto& [id, ack] : pending) {
        ack.timer->Cancel();
        ack.handler(false, Json::array());
    }
}

}  // namespace socketio
