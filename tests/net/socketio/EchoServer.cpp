/*
 * Runs the echo server script in a child process and controls it with signals. Start forks node,
 * reads the child's standard output through a pipe and takes the port from its first line, so a
 * true result means the server has announced its port. Kill ends and reaps the child, and Start
 * calls it first so that one object owns at most one process.
 */
#include "EchoServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {
constexpr auto kStartTimeout = std::chrono::seconds(20);
}

EchoServer::~EchoServer() {
    Kill();
}

bool EchoServer::Start(const std::vector<std::string>& arguments, int port) {
    Kill();
    error_.clear();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "pipe failed";
        return false;
    }
    std::vector<std::string> words = {"node",
                                      std::string(PW_SOURCE_DIR) + "/tests/net/socketio/echo_server.js",
                                      "--port", std::to_string(port)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // The server must not outlive a test that crashed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // execvp returns just on failure; _exit then closes the pipe, and the parent stops
        // waiting.
        execvp("node", argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        error_ = "fork failed";
        return false;
    }

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (output.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        // Short waits of 100 ms let the loop check the deadline again while the server is silent.
        if (poll(&fd, 1, 100) <= 0) continue;
        char buffer[256];
        const auto n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // rfind with position 0 tests the beginning of the text alone. For "port 8081\n", substr(5)
    // leaves "8081\n" and stoi stops at the line end.
    if (output.rfind("port ", 0) != 0) {
        error_ =
            "echo server did not start (is server/node_modules installed? run npm ci in server/): " + output;
        Kill();
        return false;
    }
    port_ = std::stoi(output.substr(5));
    return true;
}

void EchoServer::Kill() {
    if (pid_ <= 0) return;
    // SIGKILL also ends a process that Freeze has stopped.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void EchoServer::Freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void EchoServer::Thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}
