/*
 * Supplies sessions with the real network: work posted to the shared io_context, Beast links, Asio
 * timers and random draws. Each link is handed a function that fetches the TLS context, so
 * certificates are loaded on demand and shared through a cache keyed by the extra CA file. Neither
 * the cache nor the random generator has a lock, so both must be used on the network thread.
 */
#include "net/socketio/NetworkEnvironment.h"

#include <cstdint>
#include <map>
#include <random>

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/Log.h"
#include "net/socketio/BeastTransport.h"
#include "net/socketio/NetworkThread.h"

namespace socketio {

namespace net = boost::asio;
namespace ssl = net::ssl;

namespace {

// The handler in the queue shares the state, not the timer object, so the timer can be destroyed
// while a run is pending. Each Start and Cancel moves the generation on: a run started as 1 and
// cancelled finds 2 and does nothing.
class AsioTimer : public Timer {
  public:
    explicit AsioTimer(net::io_context& context) : state_(std::make_shared<State>(context)) {}
    ~AsioTimer() override { Cancel(); }

    void Start(std::chrono::milliseconds after, std::function<void()> action) override {
        const auto generation = ++state_->generation;
        state_->action = std::move(action);
        state_->timer.expires_after(after);
        state_->timer.async_wait([state = state_, generation](boost::system::error_code ec) {
            // A cancelled run may already sit in the queue with success: the generation tells.
            if (ec || state->generation != generation) return;
            // Moved out before it runs, because the action may start this timer again or destroy
            // it, and both overwrite the stored function.
            auto action = std::move(state->action);
            state->action = nullptr;
            if (action) action();
        });
    }

    void Cancel() override {
        ++state_->generation;
        state_->action = nullptr;
        state_->timer.cancel();
    }

  private:
    struct State {
        explicit State(net::io_context& context) : timer(context) {}
        net::steady_timer timer;
        std::uint64_t generation = 0;
        std::function<void()> action;
    };
    std::shared_ptr<State> state_;
};

// Loading the system's certificates takes tens of milliseconds, so it happens once per file set, on the
// network thread, when the first secure link opens. Never freed, so that no exit order can pull it from under
// a link that is still closing.
std::shared_ptr<ssl::context> TlsContextFor(const std::string& extraCaFile) {
    static auto* contexts = new std::map<std::string, std::shared_ptr<ssl::context>>();
    // The first lookup for a file inserts a null entry, which is filled below. A load failure is
    // only logged and the context stays cached, so later links do not retry the load.
    auto& tls = (*contexts)[extraCaFile];
    if (tls) return tls;
    tls = std::make_shared<ssl::context>(ssl::context::tls_client);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code ec;
    tls->set_default_verify_paths(ec);
    if (ec) Log::Warning("socket.io: system certificates not loaded: " + ec.message());
    if (!extraCaFile.empty()) {
        tls->load_verify_file(extraCaFile, ec);
        if (ec) Log::Warning("socket.io: cannot load " + extraCaFile + ": " + ec.message());
    }
    // The handshake fails unless the server's certificate chains to one of the roots loaded above.
    tls->set_verify_mode(ssl::verify_peer);
    return tls;
}

class NetworkEnvironment : public Environment {
  public:
    NetworkEnvironment(net::io_context& context, std::string extraCaFile)
        : context_(context), extraCaFile_(std::move(extraCaFile)), random_(std::random_device{}()) {}

    void Post(std::function<void()> action) override { net::post(context_, std::move(action)); }
    std::unique_ptr<Transport> CreateTransport() override {
        // The file name is copied into the function, so the link does not depend on this
        // environment staying alive.
        return std::make_unique<BeastTransport>(context_,
                                                [file = extraCaFile_] { return TlsContextFor(file); });
    }
    std::unique_ptr<Timer> CreateTimer() override { return std::make_unique<AsioTimer>(context_); }
    double Random() override { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

  private:
    net::io_context& context_;
    std::string extraCaFile_;
    std::mt19937_64 random_;
};

}  // namespace

std::shared_ptr<Environment> MakeNetworkEnvironment(const std::string& extraCaFile) {
    return std::make_shared<NetworkEnvironment>(NetworkThread::Instance().Context(), extraCaFile);
}

}  // namespace socketio
