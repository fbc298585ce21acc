#include "TunnelProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

struct TunnelProxy::State {
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> refusal{0};
    mutable std::mutex mutex;
    std::vector<std::string> requests;
    std::vector<std::thread> threads;
};

namespace {

// Copies bytes both ways until either side closes or the proxy stops.
void Pipe(int a, int b, const std::atomic<bool>& stopping) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char chunk[16384];
    while (!stopping) {
        if (poll(fds, 2, 100) < 0) return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = recv(fds[i].fd, chunk, sizeof chunk, 0);
            if (n <= 0 || send(fds[1 - i].fd, chunk, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
        }
    }
}

void Serve(int client, std::shared_ptr<TunnelProxy::State> state) {
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192 && recv(client, &c, 1, 0) == 1)
        head += c;
    {
        std::lock_guard lock(state->mutex);
        state->requests.push_back(head);
    }
    auto reply = [client](const std::string& text) { send(client, text.data(), text.size(), MSG_NOSIGNAL); };
    if (const int status = state->refusal; status != 0) {
        reply("HTTP/1.1 " + std::to_string(status) + " Refused\r\nContent-Length: 0\r\n\r\n");
        close(client);
        return;
    }
    // "CONNECT 127.0.0.1:PORT HTTP/1.1": this proxy reaches loopback only.
    const auto space = head.find(' '), colon = head.rfind(':', head.find(' ', space + 1));
    const int port =
        space == std::string::npos || colon == std::string::npos ? 0 : std::atoi(head.c_str() + colon + 1);
    int upstream = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (head.rfind("CONNECT ", 0) != 0 || port == 0 ||
        connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        reply("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
    } else {
        reply("HTTP/1.1 200 Connection established\r\n\r\n");
        Pipe(client, upstream, state->stopping);
    }
    close(upstream);
    close(client);
}

}  // namespace

TunnelProxy::TunnelProxy() : state_(std::make_shared<State>()) {
    state_->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(state_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(state_->listener, 16) != 0 ||
        getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    state_->threads.emplace_back([state = state_] {
        while (!state->stopping) {
            pollfd fd{state->listener, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            const int client = accept(state->listener, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(state->mutex);
            state->threads.emplace_back(Serve, client, state);
        }
    });
}

TunnelProxy::~TunnelProxy() {
    state_->stopping = true;
    // The accepting thread adds threads under the lock; once it has ended the list no longer grows.
    state_->threads.front().join();
    for (size_t i = 1; i < state_->threads.size(); ++i) state_->threads[i].join();
    close(state_->listener);
}

std::vector<std::string> TunnelProxy::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

void TunnelProxy::RefuseWith(int status) {
    state_->refusal = status;
}
