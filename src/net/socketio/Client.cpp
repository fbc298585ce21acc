/*
 * Splits one connection between two threads: handlers, acknowledgement callbacks and the connected
 * flag stay on the main thread, while the session is created, used and destroyed on the
 * environment's thread. Calls travel out as closures posted to the environment, and session
 * reports travel back as closures posted to the Dispatcher. Shared pointers keep both halves alive
 * for closures still in flight, and a cleared owner or a missing acknowledgement entry turns late
 * ones into nothing. An acknowledgement callback itself stays on the main side; only its numeric
 * id crosses over.
 */
#include "net/socketio/Client.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "net/socketio/NetworkEnvironment.h"
#include "net/socketio/Session.h"

namespace socketio {

// Main-thread side. The network thread only holds it to post closures that come back here; owner is cleared
// when the client goes, so late events are dropped.
struct Client::MainState {
    Client* owner = nullptr;
    bool connected = false;
    std::map<std::string, std::vector<Handler>> handlers;
    // Key of the next entry in acks. It only counts up, so a late reply cannot hit a newer
    // callback.
    std::uint64_t nextAck = 0;
    std::map<std::uint64_t, AckCallback> acks;
};

// Network-thread side: turns session reports into main-thread events.
class Client::Bridge : public SessionListener {
  public:
    explicit Bridge(std::shared_ptr<MainState> main) : main_(std::move(main)) {}

    void OnConnect() override { Post("connect", Json::array(), true); }
    void OnDisconnect(const std::string& reason) override {
        Post("disconnect", Json::array({reason}), false);
    }
    void OnClose(const std::string& reason) override { Post("close", Json::array({reason})); }
    void OnError(const Json& data) override { Post("error", Json::array({data})); }

    // If the server wants an acknowledgement, an empty one goes out after the handlers have
    // returned, even when no handler is registered. Handlers have no way to add reply arguments.
    void OnEvent(const std::string& name, const Json& args, std::optional<AckToken> ack) override {
        Dispatcher::Post([main = main_, name, args, ack] {
            if (!main->owner) return;
            main->owner->Deliver(name, args);
            // The handlers may have destroyed the client.
            if (!ack || !main->owner) return;
            main->owner->RunOnSession(
                [token = *ack](Session& session) { session.SendAck(token, Json::array()); });
        });
    }

    void Acknowledge(std::uint64_t id, bool acknowledged, const Json& args) {
        PostAck(main_, id, acknowledged, args);
    }

    // Runs the callback on the main thread, unless the client went first.
    static void PostAck(std::shared_ptr<MainState> main, std::uint64_t id, bool acknowledged, Json args) {
        Dispatcher::Post([main = std::move(main), id, acknowledged, args = std::move(args)] {
            auto it = main->acks.find(id);
            if (it == main->acks.end()) return;
            // The callback is taken out of the map before it runs, because it may emit again or
            // destroy the client, and both change acks. A second report for the same id then finds
            // nothing.
            auto callback = std::move(it->second);
            main->acks.erase(it);
            try {
                callback(acknowledged, args);
            } catch (const std::exception& error) {
                Log::Error(std::string("socket.io: acknowledgement handler failed: ") + error.what());
            }
        });
    }

  private:
    // Without a value for connected, as for "close" and "error", the flag keeps its state.
    void Post(std::string event, Json args, std::optional<bool> connected = std::nullopt) {
        Dispatcher::Post([main = main_, event = std::move(event), args = std::move(args), connected] {
            if (!main->owner) return;
            // Set before delivery, so a "connect" handler already sees IsConnected return true.
            if (connected) main->connected = *connected;
            main->owner->Deliver(event, args);
        });
    }

    std::shared_ptr<MainState> main_;
};

// Lives on the network thread; the last reference is always dropped there. It keeps the environment alive for
// as long as the session may use it, which is longer than the client lives.
struct Client::Core {
    Core(std::shared_ptr<MainState> main, std::shared_ptr<Environment> environment)
        : environment(std::move(environment)), bridge(std::move(main)) {}
    std::shared_ptr<Environment> environment;
    Bridge bridge;
    // Declared last so that it is destroyed first: the session is given the environment and the
    // bridge by reference.
    std::unique_ptr<Session> session;
};

Client::Client(const std::string& url, Options options)
    : Client(url, options, MakeNetworkEnvironment(options.extraCaFile)) {}

Client::Client(const std::string& url, Options options, std::shared_ptr<Environment> environment)
    : main_(std::make_shared<MainState>()), environment_(std::move(environment)) {
    main_->owner = this;
    auto endpoint = MakeEndpoint(url, options.path, options.query);
    if (!endpoint) {
        // The query is left out: it may carry credentials.
        Log::Error("socket.io: cannot use the address " + url.substr(0, url.find('?')));
        // core_ stays null for an unusable address, and the other methods test for that instead of
        // the constructor throwing.
        return;
    }
    core_ = std::make_shared<Core>(main_, environment_);
    environment_->Post(
        [core = core_, endpoint = std::move(*endpoint), options = std::move(options)]() mutable {
            // The session is made on the environment's thread. Until this closure has run
            // core->session is null, which is why RunOnSession tests it.
            core->session = std::make_unique<Session>(std::move(endpoint), std::move(options),
                                                      *core->environment, core->bridge);
        });
}

Client::~Client() {
    main_->owner = nullptr;
    // Game closures are released here, on the main thread.
    main_->handlers.clear();
    main_->acks.clear();
    // Hands the client's own reference to the closure, so the session ends on its own thread
    // rather than here.
    if (core_) environment_->Post([core = std::move(core_)] { core->session.reset(); });
}

void Client::On(const std::string& event, Handler handler) {
    if (handler) main_->handlers[event].push_back(std::move(handler));
}

void Client::EmitList(const std::string& event, Json args) {
    // A single value becomes a one-element list, so 5 is sent as [5]. An array is taken as the
    // argument list, so one argument that is itself an array has to be passed as [[1,2]].
    if (!args.is_array()) args = Json::array({std::move(args)});
    RunOnSession([event, args = std::move(args)](Session& session) { session.Emit(event, args); });
}

void Client::EmitWithAck(const std::string& event, Json args, AckCallback onAck) {
    if (!args.is_array()) args = Json::array({std::move(args)});
    if (!onAck) {
        EmitList(event, std::move(args));
        return;
    }
    const auto id = main_->nextAck++;
    main_->acks[id] = std::move(onAck);
    if (!core_) {
        // Without a session the callback still gets its false, but through the Dispatcher, so it
        // does not run inside this call.
        Bridge::PostAck(main_, id, false, Json::array());
        return;
    }
    // The inner callback captures a plain pointer: a shared one held by the session would make
    // Core own itself and never be freed. Core owns the session, so the pointer is valid while the
    // session runs.
    RunOnSession([event, args = std::move(args), id, core = core_.get()](Session& session) {
        session.Emit(event, args, [core, id](bool acknowledged, const Json& reply) {
            core->bridge.Acknowledge(id, acknowledged, reply);
        });
    });
}

void Client::Connect() {
    if (!core_) {
        Dispatcher::Post([main = main_] {
            if (main->owner) main->owner->Deliver("error", Json::array({"invalid address"}));
        });
        return;
    }
    RunOnSession([](Session& session) { session.Connect(); });
}

void Client::Reconnect() {
    RunOnSession([](Session& session) { session.Reconnect(); });
}

void Client::Close() {
    // Cleared at once, without waiting for the session to report the end.
    main_->connected = false;
    RunOnSession([](Session& session) { session.Close(); });
}

bool Client::IsConnected() const {
    return main_->connected;
}

void Client::RunOnSession(std::function<void(Session&)> action) {
    if (!core_) return;
    environment_->Post([core = core_, action = std::move(action)] {
        if (core->session) action(*core->session);
    });
}

void Client::Deliver(const std::string& event, const Json& args) {
    auto found = main_->handlers.find(event);
    if (found == main_->handlers.end()) return;
    // A handler may add handlers or destroy the client, so run a copy and hold the state.
    const auto handlers = found->second;
    const auto main = main_;
    for (const auto& handler : handlers) {
        // Once a handler has destroyed the client the remaining ones are skipped. From then on
        // members may not be touched, so the loop uses only the local copies.
        if (!main->owner) return;
        try {
            handler(args);
        } catch (const std::exception& error) {
            Log::Error("socket.io: handler of \"" + event + "\" failed: " + error.what());
        }
    }
}

}  // namespace socketio
