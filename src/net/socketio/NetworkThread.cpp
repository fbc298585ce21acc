#include "net/socketio/NetworkThread.h"

#include <exception>

#include "engine/Log.h"

namespace socketio {

NetworkThread& NetworkThread::Instance() {
    static NetworkThread instance;
    return instance;
}

NetworkThread::NetworkThread() : work_(boost::asio::make_work_guard(context_)) {
    thread_ = std::thread([this] {
        for (;;) {
            try {
                context_.run();
                return;
            } catch (const std::exception& error) {
                // A fault in one connection's handler must not end every connection.
                Log::Error(std::string("network thread: ") + error.what());
            }
        }
    });
}

NetworkThread::~NetworkThread() {
    work_.reset();
    context_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace socketio
