/*
 * Runs the game as a child process and talks to it in lines of JSON over two pipes. The
 * constructor forks and wires the pipes; after that Shown, Text and RunUntil all go through Send,
 * which writes one command and blocks for one answer, so commands and answers stay paired.
 * Whichever of Quit, Kill and WaitForExit reaps the child sets pid_ to -1, which keeps the
 * destructor from signalling it again. RunGame stands apart: it runs the program without the
 * automation arguments and collects both output streams until they close.
 */
#include "GameProcess.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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

// The lambda is called on the spot to build the Options for the other constructor; fields not set
// here keep their defaults, so a captured log is verbose.
GameProcess::GameProcess(std::vector<std::string> args, std::string dataDir, bool captureLog)
    : GameProcess(std::move(args), [&] {
          Options options;
          options.dataDir = std::move(dataDir);
          options.captureLog = captureLog;
          return options;
      }()) {}

GameProcess::GameProcess(std::vector<std::string> args, Options options)
    : dataDir_(std::move(options.dataDir)) {
    if (dataDir_.empty()) {
        char tmpl[] = "/tmp/pw-e2e-XXXXXX";
        dataDir_ = mkdtemp(tmpl);
        ownDataDir_ = true;
    }
    const std::string configHome = options.configHome.empty() ? dataDir_ + "/config" : options.configHome;
    int toChild[2], fromChild[2];
    // On failure in_ stays -1, and Send then answers "game not running" instead of the constructor
    // throwing.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    const std::string program = options.executable.empty() ? GamePath() : options.executable;
    std::vector<std::string> argv = {program, "--headless", "--automation", "--data-dir", dataDir_};
    if (options.captureLog && options.verbose) argv.push_back("--verbose");
    argv.insert(argv.end(), args.begin(), args.end());
    // Opened before the child gives up its rights, so a game that may not write its data directory still
    // writes its log.
    const std::string logFile = dataDir_ + "/game.log";
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (options.captureLog) {
            int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) dup2(log, 2);
        }
        // The child drops the parent's ends. If it kept the write end of its own input, it would
        // never see end of input when the parent closes its side.
        close(toChild[1]);
        close(fromChild[0]);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(127);
        if (options.fileSizeLimit >= 0) {
            // A real full disk fails writes with ENOSPC and no signal; the limit's signal is ignored to
            // match.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Nothing is changed when the test does not run as root.
        if (options.unprivileged && geteuid() == 0) {
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(126);
        }
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the test process, which would otherwise run and be flushed twice.
        _exit(127);
    }
    close(toChild[0]);
    // With this copy closed, the game holds the write end, so read returns 0 once the game has
    // ended.
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // Writing to a game that has died then fails with an error that Send can report, instead of
    // ending the whole test program.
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
        // The error code overload keeps a failed removal from throwing out of the destructor. A
        // directory passed in by the caller is left alone.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

nlohmann::json GameProcess::Send(const nlohmann::json& command) {
    std::string line = command.dump() + "\n";
    if (in_ < 0 || write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {{"ok", false}, {"error", "game not running"}};
    // The deadline is looked at between polls of at most one second, so a silent game is given up
    // after about 120 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (true) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string answer = buffer_.substr(0, nl);
            // Bytes after the newline stay in buffer_ for the next call, since one read may end in
            // the middle of a line or go past it.
            buffer_.erase(0, nl + 1);
            auto j = nlohmann::json::parse(answer, nullptr, false);
            if (j.is_discarded()) return {{"ok", false}, {"error", "unreadable answer: " + answer}};
            return j;
        }
        if (std::chrono::steady_clock::now() > deadline) return {{"ok", false}, {"error", "no answer"}};
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted poll is no failure; the loop goes round to check the
        // deadline.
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
    // A game ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void GameProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int GameProcess::WaitForExit(double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    int status = 0;
    while (pid_ > 0) {
        // WNOHANG makes waitpid return 0 at once while the game still runs, so the loop can watch
        // the deadline. A result of -1 can also mean that a signal ended the game or that it was
        // reaped before.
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
    // A failed answer stops at the first condition, so "object" is read only from a successful
    // one.
    return found.value("ok", false) && found["object"].value("active", false);
}

std::string GameProcess::Text(const std::string& path) {
    auto found = Find(path);
    if (!found.value("ok", false)) return "";
    for (const auto& w : found["object"]["widgets"])
        if (w.value("type", "") == "Label") return w.value("text", "");
    return "";
}

// The limit counts the seconds asked of the game, not the time the test spends. With maxSeconds
// 0.3 it runs three slices of 0.1 and tests done() four times, the last after the final slice.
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

ProgramRun RunGame(const std::vector<std::string>& args) {
    ProgramRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    std::vector<std::string> argv = {GamePath()};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        // Standard input is empty, so a program that reads it gets end of file instead of waiting
        // on the test's terminal.
        int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    // Both pipes are drained together: reading one to its end first could block a child that has
    // filled the other. The 60 seconds start anew with each poll, so they limit silence, not the
    // length of the run.
    while (open > 0 && poll(fds, 2, 60000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                texts[i]->append(chunk, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the closed stream is left out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    if (open > 0) kill(pid, SIGKILL);  // still printing after a minute: a hang, not an answer
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}
