#include "net/socketio/NetworkThread.h"

#include <chrono>
#include <exception>

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include "engine/Log.h"

namespace socketio {

namespace {
constexpr auto kGoodbyeTime = std::chrono::seconds(1);
}  // namespace

NetworkThread& NetworkThread::Instance() {
    static NetworkThread instance;
    return instance;
}

NetworkThread::NetworkThread() : work_(boost::asio::make_work_guard(context_)) {
    // OpenSSL cleans up at exit in an exit handler of its own. Starting it first puts that handler after our
    // destructor, so the thread can still release its OpenSSL state.
    OPENSSL_init_ssl(0, nullptr);
    thread_ = std::thread([this] {
        for (;;) {
            try {
                context_.run();
                // OpenSSL keeps per-thread state (error queue, random generator) that only this frees.
                OPENSSL_thread_stop();
                return;
            } catch (const std::exception& error) {
                // A fault in one connection's handler must not end every connection.
                Log::Error(std::string("network thread: ") + error.what());
            }
        }
    });
}

NetworkThread::~NetworkThread() {
    // Without the guard, run() returns once the last link has said goodbye.
    work_.reset();
    const auto deadline = std::chrono::steady_clock::now() + kGoodbyeTime;
    while (!context_.stopped() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    context_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace socketio
