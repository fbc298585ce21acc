/*
 * Starts holding_proxy.js under Node and steers it with text lines over pipes. The constructor
 * waits for the line "ready <port>"; later Hold, Release and Cut write commands, and Held looks
 * for the relay's "held" line. Both kinds of incoming line pass through _buffer.
 */
#include "HoldingProxy.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// Reads what is there within waitMs into buffer; false when the pipe is closed.
bool ReadSome(int fd, std::string& buffer, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    // A timeout counts as success with nothing added, so callers can go on waiting; false means
    // that no more will come.
    if (poll(&p, 1, waitMs) <= 0) return true;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

HoldingProxy::HoldingProxy(int targetPort) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    const std::string script = std::string(PW_SOURCE_DIR) + "/tests/e2e/holding_proxy.js";
    const std::string port = std::to_string(targetPort);
    _pid = fork();
    if (_pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        execlp("node", "node", script.c_str(), port.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    _in = toChild[1];
    _out = fromChild[0];
    // Waits up to 20 seconds for the first line. "ready 40123" sets _port to 40123, the text after
    // the six characters of the prefix; any other line leaves it 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            const std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            if (line.rfind("ready ", 0) == 0) _port = std::stoi(line.substr(6));
            break;
        }
        if (!ReadSome(_out, _buffer, 100)) break;
    }
}

HoldingProxy::~HoldingProxy() {
    if (_in >= 0) close(_in);
    if (_out >= 0) close(_out);
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

void HoldingProxy::Command(const std::string& line) {
    const std::string text = line + "\n";
    if (_in >= 0) (void)!write(_in, text.data(), text.size());
}

void HoldingProxy::Hold(const std::string& path, bool afterAnswer) {
    // Forgets the previous hold, so that Held reports on the new one.
    _held = false;
    Command("hold " + path + (afterAnswer ? " after" : " before"));
}

bool HoldingProxy::Held() {
    if (!_held) {
        ReadSome(_out, _buffer, 0);
        _held = _buffer.find("held ") != std::string::npos;
        // Clearing the buffer keeps the same line from being counted again after a release; until
        // then _held remembers the answer.
        if (_held) _buffer.clear();
    }
    return _held;
}

void HoldingProxy::Release() {
    Command("release");
    _held = false;
}

void HoldingProxy::Cut() {
    Command("cut");
    _held = false;
}
