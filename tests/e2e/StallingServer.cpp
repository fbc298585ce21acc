/*
 * Serves a loopback port from a single background thread. Accept takes one connection at a time
 * and passes it to Serve, which reads the request header, then either writes the fixed reply and
 * closes, or keeps the descriptor open in held. Both loops poll in steps of 100 ms so that they
 * notice the stopping flag, which the destructor sets before it joins the thread.
 */
#include "StallingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct StallingServer::State {
    // Filled before the thread starts and only read afterwards, so it needs no lock.
    std::map<std::string, Reply> answered;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<int> held;  // connections left without an answer, closed at the end
    std::thread acceptor;

    void Serve(int connection) {
        std::string request;
        char buffer[4096];
        // A header may arrive in several pieces, so reading goes on until the blank line that ends
        // it.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
            pollfd p{connection, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path?query HTTP/1.1"
        const auto start = request.find(' ') + 1;
        const auto end = request.find_first_of(" ?", start);
        const auto found = answered.find(request.substr(start, end - start));
        if (found == answered.end()) {
            // The descriptor stays open on purpose: closing it would end the client's wait instead
            // of leaving it hanging.
            std::lock_guard lock(mutex);
            held.push_back(connection);
            return;
        }
        const std::string head =
            "HTTP/1.1 " + std::to_string(found->second.status) +
            " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
            std::to_string(found->second.body.size()) + "\r\n\r\n";
        const std::string reply = head + found->second.body;
        (void)!write(connection, reply.data(), reply.size());
        close(connection);
    }

    void Accept() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0) Serve(connection);
        }
    }
};

StallingServer::StallingServer(std::map<std::string, Reply> answered) : _state(std::make_unique<State>()) {
    _state->answered = std::move(answered);
    _state->listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_state->listener < 0 || bind(_state->listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(_state->listener, 16) != 0 ||
        getsockname(_state->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    _port = ntohs(address.sin_port);
    _state->acceptor = std::thread([state = _state.get()] { state->Accept(); });
}

StallingServer::~StallingServer() {
    _state->stopping = true;
    // Joined before any descriptor is closed, because the thread still uses the listener and adds
    // to held.
    if (_state->acceptor.joinable()) _state->acceptor.join();
    for (int connection : _state->held) close(connection);
    if (_state->listener >= 0) close(_state->listener);
}
