#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/socketio/Json.h"

#include "net/socketio/Endpoint.h"
#include "net/socketio/EngineIo.h"
#include "net/socketio/Options.h"
#include "net/socketio/Transport.h"

namespace socketio {

// Names a server's request for an acknowledgement, so that an answer never goes to a later connection.
struct AckToken {
    std::uint64_t connection = 0;
    std::uint64_t id = 0;
};

// Called with true and the server's arguments, or with false when the ack timed out or the link went down
// first.
using AckHandler = std::function<void(bool acknowledged, const Json& args)>;

// What a session reports. Calls come on the session's thread.
class SessionListener {
  public:
    virtual ~SessionListener() = default;
    // The namespace was joined.
    virtual void OnConnect() = 0;
    // A joined connection ended: "io server disconnect", "io client disconnect", "ping timeout",
    // "transport close" or "transport error".
    virtual void OnDisconnect(const std::string& reason) = 0;
    // An Engine.IO connection or attempt ended (after OnDisconnect when it had joined).
    virtual void OnClose(const std::string& reason) = 0;
    // An ERROR packet's data, or the text of a failed attempt.
    virtual void OnError(const Json& data) = 0;
    virtual void OnEvent(const std::string& name, const Json& args, std::optional<AckToken> ack) = 0;
};

// One Socket.IO client connection and its reconnection loop. Not thread-safe: every call, and every callback
// of its transports and timers, happens on one thread (the network thread, or a test's own).
//
// Heartbeat (Engine.IO 3): the client pings pingInterval after the handshake and after each pong. Every
// packet received counts as a sign of life and moves the dead-link deadline to pingInterval + pingTimeout;
// sending a ping brings it forward to pingTimeout. Sending data never delays a ping.
class Session {
  public:
    enum class State { Idle, Connecting, Open, Connected, Waiting, Closed };

    Session(Endpoint endpoint, Options options, Environment& environment, SessionListener& listener);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts connecting; while waiting to reconnect, tries at once. Does nothing while connecting or
    // connected.
    void Connect();
    // While closed (the server ended the session, or Close), tries again after the reconnection delay, as
    // after a lost link. Does nothing otherwise.
    void Reconnect();
    // Leaves the namespace and closes; nothing reconnects until the next Connect.
    void Close();
    // Emits only while connected; otherwise the event is dropped (and its ack fails).
    void Emit(const std::string& name, const Json& args, AckHandler onAck = {});
    void SendAck(const AckToken& token, const Json& args);

    State GetState() const { return state_; }
    // Failed attempts since the last success or explicit close.
    unsigned Attempts() const { return attempts_; }

  private:
    struct PendingAck {
        AckHandler handler;
        std::unique_ptr<Timer> timer;
    };

    void StartAttempt();
    void OnFrame(const std::string& text);
    void OnHandshake(const std::string& data);
    void OnPacket(const std::string& text);
    void OnAck(std::uint64_t id, const Json& args);
    void SchedulePing();
    void ArmLiveness(std::chrono::milliseconds after);
    void Send(engineio::PacketType type, const std::string& data = {});
    // Ends the current connection or attempt; reconnects unless told not to or switched off.
    void End(const std::string& reason, bool reconnect);
    // False when the attempts are used up.
    bool ScheduleReconnect();
    void StopConnection();
    void FailPendingAcks();

    const Endpoint endpoint_;
    const Options options_;
    Environment& environment_;
    SessionListener& listener_;

    State state_ = State::Idle;
    unsigned attempts_ = 0;
    std::uint64_t connection_ = 0;  // counts joined connections
    std::unique_ptr<Transport> transport_;
    std::chrono::milliseconds pingInterval_{0};
    std::chrono::milliseconds pingTimeout_{0};
    std::unique_ptr<Timer> connectTimer_;
    std::unique_ptr<Timer> pingTimer_;
    std::unique_ptr<Timer> livenessTimer_;
    std::unique_ptr<Timer> reconnectTimer_;
    std::uint64_t nextAckId_ = 0;
    std::map<std::uint64_t, PendingAck> pendingAcks_;
};

}  // namespace socketio
