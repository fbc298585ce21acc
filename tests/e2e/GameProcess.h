#pragma once
#include <sys/types.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A real `game --headless --automation` process driven over its standard input and output.
class GameProcess {
  public:
    struct Options {
        std::string dataDir;      // empty: a fresh one, removed afterwards
        bool captureLog = false;  // the log goes to <dataDir>/game.log (LogText)
        bool verbose = true;      // with captureLog: debug lines included (--verbose)
        // Where the player's own settings file is looked for ($XDG_CONFIG_HOME); empty: <dataDir>/config.
        std::string configHome;
        // Run as the unprivileged user "nobody" when the test runs as root, so that file permissions
        // hold for the game as they do for a player.
        bool unprivileged = false;
        // Bytes the game may write to any one file (RLIMIT_FSIZE); -1: no limit. 0 stands for a full disk.
        long fileSizeLimit = -1;
        std::string workingDir;  // empty: the test's own
        std::string executable;  // empty: the built game (GamePath)
    };
    // Starts the built game with these extra arguments; a fresh data directory is made unless one is given.
    // With captureLog the game's debug log goes to <dataDir>/game.log (see LogText) instead of stderr.
    explicit GameProcess(std::vector<std::string> args, std::string dataDir = "", bool captureLog = false);
    GameProcess(std::vector<std::string> args, Options options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one command and returns its answer (a JSON object; {"ok":false,...} when the game died).
    nlohmann::json Send(const nlohmann::json& command);
    nlohmann::json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }
    nlohmann::json State() { return Send({{"cmd", "state"}}); }
    nlohmann::json Find(const std::string& path) { return Send({{"cmd", "find"}, {"path", path}}); }
    nlohmann::json Tap(const std::string& path) { return Send({{"cmd", "tap"}, {"path", path}}); }
    // Whether the object exists and is shown (active in the hierarchy).
    bool Shown(const std::string& path);
    // The text of the object's first label ("" when it has none).
    std::string Text(const std::string& path);
    // Runs real-time frames in short slices until done() holds; false when maxSeconds passed first. The
    // limit only keeps a broken run from hanging.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60);
    std::string LogText() const;
    const std::string& dataDir() const { return dataDir_; }
    // Waits for the process to end after "quit"; returns its exit status.
    int Quit();
    // Ends the process at once (SIGKILL), as a crash or a power cut would; its data directory stays.
    void Kill();
    // Waits up to maxSeconds for the process to end by itself; its exit status, or -1 while it runs on.
    int WaitForExit(double maxSeconds);

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string dataDir_;
    bool ownDataDir_ = false;
};

// The path of the built game program.
std::string GamePath();

// A run of the game program to its end, with what it printed.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};
ProgramRun RunGame(const std::vector<std::string>& args);
