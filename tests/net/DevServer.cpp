/*
 * Starts the Node game server as a child process and stops it with the object. The constructor
 * builds a settings file in a temporary directory, and Launch starts the server on it, waits for
 * "ready" on a pipe and reads back the settings with the bound addresses. Failures are kept as
 * text in _error, which must be empty when Launch is called, since its result depends on it. The
 * directory stays until destruction, so Restart can reuse the addresses and a database file in it.
 */
#include "DevServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

std::string RandomText(size_t length) {
    // I, O, l, 0 and 1 are not in the alphabet. The - 1 below leaves out the closing null, which
    // must not be drawn.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device device;
    std::string out;
    for (size_t i = 0; i < length; ++i) out.push_back(alphabet[device() % (sizeof alphabet - 1)]);
    return out;
}

}  // namespace

DevServer::DevServer() : DevServer(Options{}) {}

DevServer::DevServer(Options options) {
    namespace fs = std::filesystem;
    const fs::path root = PW_SOURCE_DIR;
    if (!fs::exists(root / "server" / "node_modules")) {
        _error = "server/node_modules is missing: run `npm ci` in server/ first";
        return;
    }
    char dirTemplate[] = "/tmp/pw-devserver-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        _error = "cannot make a temporary directory";
        return;
    }
    _dir = dirTemplate;

    std::ifstream in(root / "config" / "settings.json");
    auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded()) {
        _error = "config/settings.json is not JSON";
        return;
    }
    // Port 0: the server binds free ports and writes the addresses it got into the effective settings.
    settings["serverUri"] = "http://127.0.0.1:0";
    settings["matchSocketUri"] = "http://127.0.0.1:0";
    settings["lobbySocketUri"] = "http://127.0.0.1:0";
    settings["gatewayUri"] = "http://127.0.0.1:0";
    settings["gatewayRedirectUri"] = "http://127.0.0.1:0/payment/result?user_token=";
    // A merge patch: nested members are merged and a null removes one. The certificate comes after
    // it and so wins over the same keys in options.server.
    settings["server"].merge_patch(options.server);
    if (!options.tlsCert.empty()) {
        settings["server"]["tlsCert"] = options.tlsCert;
        settings["server"]["tlsKey"] = options.tlsKey;
    }
    if (options.databaseFile) _database = databasePath();
    if (!options.sharedDatabase.empty()) _database = options.sharedDatabase;
    const std::string input = _dir + "/settings.json";
    _lan = options.lan;
    if (_lan) {
        LaunchOnFreePortsInARow(settings, input);
        return;
    }
    settings["hashSalt"] = options.hashSalt.empty() ? RandomText(18) : options.hashSalt;
    // The temporary stream is closed at the end of the statement, so the file is written out
    // before Launch hands it to the server.
    std::ofstream(input) << settings.dump();
    Launch(input);
}

// Makes up to eight tries with a random base from 20000 to 49999. Base 23000 gives REST and
// gateway 23000, match 23001 and lobby 23002. After the last failure _error keeps its reason.
bool DevServer::LaunchOnFreePortsInARow(nlohmann::json settings, const std::string& input) {
    std::random_device device;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int base = 20000 + static_cast<int>(device() % 30000);
        auto at = [&](int offset) { return "http://127.0.0.1:" + std::to_string(base + offset); };
        settings["serverUri"] = at(0);
        settings["matchSocketUri"] = at(1);
        settings["lobbySocketUri"] = at(2);
        settings["gatewayUri"] = at(0);
        settings["gatewayRedirectUri"] = at(0) + "/payment/result?user_token=";
        std::ofstream(input) << settings.dump();
        _error.clear();
        if (Launch(input)) return true;
        Stop();  // most likely a port someone else holds: try other ones
    }
    return false;
}

int DevServer::port() const {
    const std::string uri = serverUri();
    return std::atoi(uri.substr(uri.rfind(':') + 1).c_str());
}

bool DevServer::Launch(const std::string& input) {
    const std::string effective = settingsFile();

    int out[2];
    if (pipe(out) != 0) {
        _error = "cannot make a pipe";
        return false;
    }
    const std::string cli = (std::filesystem::path(PW_SOURCE_DIR) / "server" / "src" / "cli.js").string();
    std::vector<std::string> args = {"node",       cli,       "--settings",       input,
                                     "--database", _database, "--write-settings", effective};
    if (_lan) args.insert(args.end(), {"--host", "0.0.0.0"});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on; the null ends
    // the list for execvp.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes down with the test, even when the test dies without cleaning up.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp("node", argv.data());
        // Reached only when exec fails. _exit skips the exit handlers and buffers copied from the
        // test process; the parent sees the pipe close.
        _exit(127);
    }
    // The parent must drop its write end, or read would never report the end when the server dies.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        _error = "cannot start node";
        return false;
    }
    _pid = pid;

    // Wait for the line "ready"; the deadline only keeps a broken server from hanging the suite.
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The text is collected because one read may end in the middle, such as "rea" and then "dy".
    while (text.find("ready\n") == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            _error = "the dev server did not print ready";
            break;
        }
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) {
            _error = "the dev server exited before it was ready";
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (!_error.empty()) return false;
    std::ifstream written(effective);
    _settings = nlohmann::json::parse(written, nullptr, false);
    // The discarded check comes first, because value() inside serverUri() throws on anything but
    // an object.
    if (_settings.is_discarded() || serverUri().empty()) _error = "the dev server wrote no settings";
    return _error.empty();
}

void DevServer::Stop(int signal) {
    if (_pid <= 0) return;
    kill(_pid, signal);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

bool DevServer::Restart(int signal) {
    Stop(signal);
    _error.clear();
    // The written settings hold the ports bound the first time.
    const std::string again = _dir + "/again.json";
    // A copy, since the new server writes settingsFile() again while it takes its input from this
    // file.
    std::filesystem::copy_file(settingsFile(), again, std::filesystem::copy_options::overwrite_existing);
    return Launch(again);
}

DevServer::~DevServer() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
    if (!_dir.empty()) {
        // The overload with an error code reports failures instead of throwing, which would end
        // the program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
}
