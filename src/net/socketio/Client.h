#pragma once
#include <functional>
#include <memory>
#include <string>

#include "net/socketio/Json.h"
#include "net/socketio/Options.h"
#include "net/socketio/Transport.h"

namespace socketio {

class Session;

// A Socket.IO client for 2.x servers (Engine.IO revision 3, WebSocket only).
//
// Threads: create, use and destroy it on the main thread. The connection itself lives on the network thread;
// calls are handed to it, and every event comes back through the main-thread Dispatcher, so handlers run on
// the main thread during Dispatcher::Drain. A handler that throws is logged and the others still run.
//
// Events besides the server's own: "connect" (joined; no arguments), "disconnect" [reason] (a joined
// connection ended), "close" [reason] (a connection or attempt ended, after "disconnect"), "error" [data] (an
// ERROR packet from the server or a failed attempt). Server events with these four names are dropped. Unless
// Close was called or the server ended the session itself ("io server disconnect"), the client reconnects by
// itself after growing, randomised delays.
//
// Clients must not live in statics: the network thread stops at exit.
class Client {
  public:
    using Handler = std::function<void(const Json& args)>;
    // Called once with true and the server's arguments, or with false when no acknowledgement came in time or
    // the link went down first.
    using AckCallback = std::function<void(bool acknowledged, const Json& args)>;

    // url: http, https, ws or wss; its path, if any, names the namespace.
    explicit Client(const std::string& url, Options options = {});
    // For tests: the connection runs on the given environment instead of the network thread.
    Client(const std::string& url, Options options, std::shared_ptr<Environment> environment);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Handlers of one event run in the order they were added. args is the JSON array of the event's
    // arguments.
    void On(const std::string& event, Handler handler);

    // Emits [event, args...]. While the client is not connected the event is dropped and logged.
    template <typename... Args>
    void Emit(const std::string& event, Args&&... args) {
        Json list = Json::array();
        (list.push_back(Json(std::forward<Args>(args))), ...);
        EmitList(event, std::move(list));
    }
    // args: the argument list as a JSON array.
    void EmitList(const std::string& event, Json args);
    void EmitWithAck(const std::string& event, Json args, AckCallback onAck);

    // Connects, or, while waiting to reconnect, tries again at once. Does nothing while connecting or
    // connected.
    void Connect();
    // After the server ended the session, or after Close: connects again after the reconnection delay, as
    // after a lost link. Does nothing while connecting, connected or waiting to reconnect.
    void Reconnect();
    // Leaves and closes; no reconnection until the next Connect.
    void Close();
    // As the main thread has seen it: set by "connect", cleared by "disconnect" and by Close.
    bool IsConnected() const;

  private:
    struct MainState;
    struct Core;
    class Bridge;

    void RunOnSession(std::function<void(Session&)> action);
    void Deliver(const std::string& event, const Json& args);

    std::shared_ptr<MainState> main_;
    std::shared_ptr<Environment> environment_;
    std::shared_ptr<Core> core_;
};

}  // namespace socketio
