/*
 * Runs the Node.js game server as a child process and relays loopback connections that a test can
 * cut. The server's constructor writes a settings file with fresh salts and port 0 addresses into
 * a temporary directory, then Launch forks node, waits for "ready" on its standard output and
 * reads back the settings the process wrote. Restart passes those settings in again, so the next
 * process asks for the same ports. The relay does its forwarding on one poll thread, which takes
 * one-byte commands from a pipe so that its connection list needs no lock.
 */
#include "TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string RandomText(size_t length) {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device device;
    std::string out;
    // sizeof counts the terminating zero, so one is taken off: the 58 bytes give indexes 0 to 56,
    // and no zero byte gets into the text.
    for (size_t i = 0; i < length; ++i) out.push_back(alphabet[device() % (sizeof alphabet - 1)]);
    return out;
}

}  // namespace

TestServer::TestServer(double botWaitSeconds, double turnSeconds) {
    namespace fs = std::filesystem;
    const fs::path root = PW_SOURCE_DIR;
    // An early return leaves _dir empty and _pid at -1, so the destructor then has no process to
    // stop and no directory to remove.
    if (!fs::exists(root / "server" / "node_modules")) {
        _error = "server/node_modules is missing: run `npm ci` in server/ first";
        return;
    }
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char dirTemplate[] = "/tmp/pw-realtime-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        _error = "cannot make a temporary directory";
        return;
    }
    _dir = dirTemplate;
    std::ifstream in(root / "config" / "settings.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which is
    // tested below.
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded()) {
        _error = "config/settings.json is not JSON";
        return;
    }
    // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen ports
    // come back through the file that Launch reads.
    for (const char* key : {"serverUri", "matchSocketUri", "lobbySocketUri", "gatewayUri"})
        settings[key] = "http://127.0.0.1:0";
    settings["gatewayRedirectUri"] = "http://127.0.0.1:0/payment/result?user_token=";
    settings["hashSalt"] = RandomText(18);
    settings["matchSalt"] = RandomText(12);
    settings["server"]["botWaitSeconds"] = botWaitSeconds;
    settings["server"]["turnSeconds"] = turnSeconds;
    const std::string input = _dir + "/settings.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Launch starts its reader.
    std::ofstream(input) << settings.dump();
    Launch(input);
}

TestServer::~TestServer() {
    Stop();
    if (!_dir.empty()) {
        // The overload with an error code reports failure without throwing a filesystem error out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
}

void TestServer::Stop() {
    // kill treats 0 and -1 as groups of processes, so a pid that is not set must not reach it.
    // This also makes a second Stop harmless.
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has ended before Restart asks for its ports again.
    waitpid(_pid, &status, 0);
    _pid = -1;
}

bool TestServer::Restart() {
    Stop();
    // The settings the server wrote name the ports it had.
    const std::string fixed = _dir + "/fixed.json";
    std::ofstream(fixed) << _settings.dump();
    return Launch(fixed);
}

bool TestServer::Launch(const std::string& settingsFile) {
    _error.clear();
    const std::string effective = _dir + "/effective.json";
    // A file left by the previous run could pass for the new server's answer. Removing a file that
    // does not exist is not an error.
    std::filesystem::remove(effective);
    int out[2];
    if (pipe(out) != 0) {
        _error = "cannot make a pipe";
        return false;
    }
    const std::string cli = std::string(PW_SOURCE_DIR) + "/server/src/cli.js";
    std::vector<std::string> args = {"node",       cli,        "--settings",       settingsFile,
                                     "--database", ":memory:", "--write-settings", effective};
    // The pointers refer to the strings in args, which must stay unchanged until execvp. The list
    // ends with a null pointer, as execvp requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes down with the test, even when the test dies without cleaning up.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (!std::getenv("PW_SERVER_LOG")) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);
        }
        execvp("node", argv.data());
        // _exit skips the exit handlers and stream buffers copied from the test process. The
        // parent then sees the pipe close and reports an early exit.
        _exit(127);
    }
    // While the parent held this end open, read could not report end of file after the child died.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        _error = "cannot start node";
        return false;
    }
    _pid = pid;
    // Wait for the line "ready"; the deadline only keeps a broken server from hanging the suite.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The text is collected because a read may end anywhere: "rea" and then "dy\n" still match.
    while (text.find("ready\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        // The remaining time is worked out anew in each round, so a server that keeps printing
        // cannot stretch the 60 seconds.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            _error = "the dev server did not print ready";
            break;
        }
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) {
            _error = "the dev server exited before it was ready";
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // After a failed wait _pid stays set, so Stop or the destructor still ends the child.
    if (!_error.empty()) return false;
    std::ifstream written(effective);
    _settings = nlohmann::json::parse(written, nullptr, false);
    // The discarded check comes first because Setting reads a member, which needs a JSON object.
    if (_settings.is_discarded() || Setting("matchSocketUri").empty()) {
        _error = "the dev server wrote no settings";
        return false;
    }
    return true;
}

// The relay's thread owns every socket; Cut and the destructor reach it through a pipe.
struct CuttableRelay::State {
    int listener = -1;
    int wake[2] = {-1, -1};
    int targetPort = 0;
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
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(targetPort));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // When the target refuses, the accepted side is closed too, so the client sees a lost
        // connection instead of a silent one.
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
        for (ssize_t sent = 0; sent < n;) {
            // send may take part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
            // into an error return where SIGPIPE would end the test process.
            const ssize_t w = send(to, buf + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
            if (w <= 0) return false;
            sent += w;
        }
        return true;
    }

    void Run() {
        for (;;) {
            // Slot 0 is the command pipe, slot 1 the listener, and pair i sits at 2 + 2i and 3 +
            // 2i. The loop below relies on this layout.
            std::vector<pollfd> fds = {{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            for (auto [a, b] : pairs) {
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) {
                char command = 0;
                // 'q' or a failed read ends the thread; another byte cuts the pairs. The poll
                // results then refer to closed sockets, so the round is abandoned.
                if (read(wake[0], &command, 1) != 1 || command == 'q') break;
                CloseAll();
                continue;
            }
            if (fds[1].revents & POLLIN) Accept();
            std::vector<std::pair<int, int>> kept;
            // Accept may just have added a pair without poll results, so the count comes from fds:
            // 6 slots mean (6 - 2) / 2 = 2 polled pairs.
            for (size_t i = 0; i < (fds.size() - 2) / 2; ++i) {
                auto [a, b] = pairs[i];
                const auto ra = fds[2 + 2 * i].revents, rb = fds[3 + 2 * i].revents;
                // Hang-ups and errors also set revents. Forward then reads end of file or an
                // error, and the pair is dropped.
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
    // sin_port is still zero, so the system picks a port, and getsockname below tells which one.
    bind(_state->listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(_state->listener, 16);
    getsockname(_state->listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    if (pipe(_state->wake) != 0) return;
    // The thread uses the State by plain pointer, so the destructor must join it before the State
    // is freed.
    _state->thread = std::thread([state = _state.get()] { state->Run(); });
}

CuttableRelay::~CuttableRelay() {
    if (_state->thread.joinable()) {
        const char quit = 'q';
        (void)!write(_state->wake[1], &quit, 1);
        // The descriptors are closed after the join, because the thread polls them until it ends.
        _state->thread.join();
    }
    close(_state->listener);
    close(_state->wake[0]);
    close(_state->wake[1]);
}

// Returns once the command is written; the relay thread closes the pairs when it next wakes,
// possibly a moment later.
void CuttableRelay::Cut() {
    const char cut = 'c';
    (void)!write(_state->wake[1], &cut, 1);
}
