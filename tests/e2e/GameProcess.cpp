#include "GameProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

std::string GamePath() {
    if (const char* p = std::getenv("PW_GAME")) return p;
    return PW_GAME_PATH;
}

GameProcess::GameProcess(std::vector<std::string> args, std::string dataDir, bool captureLog)
    : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        char tmpl[] = "/tmp/pw-e2e-XXXXXX";
        dataDir_ = mkdtemp(tmpl);
        ownDataDir_ = true;
    }
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    std::vector<std::string> argv = {GamePath(), "--headless", "--automation", "--data-dir", dataDir_};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (captureLog) {
            int log = open((dataDir_ + "/game.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) dup2(log, 2);
        }
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (ownDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

nlohmann::json GameProcess::Send(const nlohmann::json& command) {
    std::string line = command.dump() + "\n";
    if (in_ < 0 || write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {{"ok", false}, {"error", "game not running"}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (true) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string answer = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            auto j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_discarded()) return {{"ok", false}, {"error", "unreadable answer: " + answer}};
            return j;
        }
        if (std::chrono::steady_clock::now() > deadline) return {{"ok", false}, {"error", "no answer"}};
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char chunk[65536];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) return {{"ok", false}, {"error", "game ended"}};
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

int GameProcess::Quit() {
    Send({{"cmd", "quit"}});
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GameProcess::WaitForExit(double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    int status = 0;
    while (pid_ > 0) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

bool GameProcess::Shown(const std::string& path) {
    auto found = Find(path);
    return found.value("ok", false) && found["object"].value("active", false);
}

std::string GameProcess::Text(const std::string& path) {
    auto found = Find(path);
    if (!found.value("ok", false)) return "";
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == "Label") return w.value("text", "");
    return "";
}

bool GameProcess::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (double waited = 0; waited < maxSeconds; waited += 0.1) {
        if (done()) return true;
        if (!Send({{"cmd", "run"}, {"seconds", 0.1}}).value("ok", false)) return false;
    }
    return done();
}

std::string GameProcess::LogText() const {
    std::ifstream in(dataDir_ + "/game.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
