#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/socketio/Endpoint.h"

namespace socketio {

// What the session is told by its WebSocket. Every callback comes on the session's own thread.
struct TransportEvents {
    std::function<void()> onOpen;                     // the upgrade succeeded
    std::function<void(std::string text)> onMessage;  // one text frame
    std::function<void(std::string reason)> onClose;  // failed or closed by the peer; nothing follows
};

// One WebSocket connection, used for one attempt only. Destroying it detaches the callbacks: a link that is
// open is closed politely once the queued frames are written, any other is dropped. It may be destroyed from
// inside one of its own callbacks.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual void Open(const Endpoint& endpoint, TransportEvents events) = 0;
    // Queued: frames go out one at a time, in order.
    virtual void Send(std::string text) = 0;
};

// A one-shot timer on the session's thread. Start replaces a pending run; after Cancel or destruction the
// action never runs, even when its time has already come. The action may destroy its own timer.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void Start(std::chrono::milliseconds after, std::function<void()> action) = 0;
    virtual void Cancel() = 0;
};

// Everything a session takes from the outside world, so that tests can run it with a fake link and stepped
// time.
class Environment {
  public:
    virtual ~Environment() = default;
    // Runs the action on the session's thread.
    virtual void Post(std::function<void()> action) = 0;
    virtual std::unique_ptr<Transport> CreateTransport() = 0;
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
    // A draw from [0, 1) for the reconnection jitter.
    virtual double Random() = 0;
};

}  // namespace socketio
