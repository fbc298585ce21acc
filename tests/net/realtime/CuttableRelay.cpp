/*
 * Passes bytes between clients on a loopback port and a target port, with one background thread
 * doing the work. The constructor opens the listener and starts the thread, which polls the
 * command pipe, the listener and both ends of each connection. Cut(), Hold() and the destructor
 * send one-letter commands down the pipe. Cut() and Hold() return once the letter is written, so
 * their effect comes when the thread reads it.
 */
#include "CuttableRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>
#include <vector>

// The relay's thread owns every socket; Cut and the destructor reach it through a pipe.
struct CuttableRelay::State {
    int listener = -1;
    int wake[2] = {-1, -1};
    int targetPort = 0;
    // Read and written by the relay's thread alone, so it needs no lock.
    bool held = false;
    std::vector<std::pair<int, int>> pairs;  // accepted, upstream
    std::thread thread;

    void CloseAll() {
        for (auto [a, b] : pairs) {
            close(a);
            close(b);
        }
        pairs.clear();
    }

    void Accept() {
        const int accepted = accept(listener, nullptr, nullptr);
        if (accepted < 0) return;
        if (held) {
            close(accepted);
            return;
        }
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(targetPort));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (upstream < 0 || connect(upstream, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            if (upstream >= 0) close(upstream);
            close(accepted);
            return;
        }
        pairs.emplace_back(accepted, upstream);
    }

    // Copies what one side has to the other; false once either side is done.
    static bool Forward(int from, int to) {
        char buf[65536];
        const ssize_t n = read(from, buf, sizeof buf);
        if (n <= 0) return false;
        // send() may take fewer bytes than offered, so the rest is offered again. MSG_NOSIGNAL
        // turns a write to a closed peer into an error return, where a SIGPIPE would end the
        // process.
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = send(to, buf + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
            if (w <= 0) return false;
            sent += w;
        }
        return true;
    }

    void Run() {
        for (;;) {
            // Slot 0 is the pipe and slot 1 the listener; pair i sits at 2 + 2i and 3 + 2i, so
            // pair 1 uses slots 4 and 5.
            std::vector<pollfd> fds = {{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            for (auto [a, b] : pairs) {
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) {
                char command = 0;
                if (read(wake[0], &command, 1) != 1 || command == 'q') break;
                if (command == 'c') CloseAll();
                if (command == 'h' || command == 'r') held = command == 'h';
                // Starts a new round, because 'c' may have emptied pairs while fds still describes
                // the old ones.
                continue;
            }
            if (fds[1].revents & POLLIN) Accept();
            std::vector<std::pair<int, int>> kept;
            // Counts the polled pairs from fds and not from pairs, which Accept() may just have
            // lengthened. Six slots mean (6 - 2) / 2 = 2 pairs.
            for (size_t i = 0; i < (fds.size() - 2) / 2; ++i) {
                auto [a, b] = pairs[i];
                const auto ra = fds[2 + 2 * i].revents, rb = fds[3 + 2 * i].revents;
                // A hang-up or error also sets revents; the read then gives nothing and the pair
                // is closed.
                const bool alive = (!ra || Forward(a, b)) && (!rb || Forward(b, a));
                if (alive) {
                    kept.emplace_back(a, b);
                } else {
                    close(a);
                    close(b);
                }
            }
            // Pairs accepted in this round are after the polled ones.
            for (size_t i = (fds.size() - 2) / 2; i < pairs.size(); ++i) kept.push_back(pairs[i]);
            pairs = std::move(kept);
        }
        CloseAll();
    }
};

CuttableRelay::CuttableRelay(int targetPort) : _state(std::make_unique<State>()) {
    _state->targetPort = targetPort;
    _state->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero, so the system picks a free one, which getsockname() then reports.
    bind(_state->listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(_state->listener, 16);
    getsockname(_state->listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    if (pipe(_state->wake) != 0) return;
    _state->thread = std::thread([state = _state.get()] { state->Run(); });
}

CuttableRelay::~CuttableRelay() {
    if (_state->thread.joinable()) {
        const char quit = 'q';
        (void)!write(_state->wake[1], &quit, 1);
        // The thread must have ended before the descriptors it polls are closed.
        _state->thread.join();
    }
    close(_state->listener);
    close(_state->wake[0]);
    close(_state->wake[1]);
}

void CuttableRelay::Cut() {
    const char cut = 'c';
    (void)!write(_state->wake[1], &cut, 1);
}

void CuttableRelay::Hold(bool held) {
    const char command = held ? 'h' : 'r';
    (void)!write(_state->wake[1], &command, 1);
}
