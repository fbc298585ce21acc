#pragma once
// Steps of the menus shared by the end-to-end tests that run against the dev server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DevServer.h"
#include "GameProcess.h"

namespace MenuFlow {

// A data directory for a device that runs the game more than once in a test.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/pw-e2e-device-XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& dataDir() const { return path_; }

  private:
    std::string path_;
};

// A loopback port bound by a socket that never listens: every connection to it is refused, and no one
// else gets it while this lives.
class ClosedPort {
  public:
    ClosedPort() : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() {
        if (socket_ >= 0) close(socket_);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    // 0 when no port could be bound.
    int port() const { return port_; }
    std::string uri() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int socket_;
    int port_ = 0;
};

inline std::string Localized(const std::string& key) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/fa.json");
    auto table = nlohmann::json::parse(in, nullptr, false);
    return table.is_object() && table.contains(key) ? table[key].get<std::string>() : key;
}

// The Persian text of a format key with its "{0}", "{1}", ... filled in.
inline std::string Formatted(const std::string& key, const std::vector<std::string>& args) {
    std::string text = Localized(key);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string slot = "{" + std::to_string(i) + "}";
        if (const auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), args[i]);
    }
    return text;
}

inline bool ActiveSelf(GameProcess& game, const std::string& path) {
    auto found = game.Find(path);
    return found.value("ok", false) && found["object"].value("activeSelf", false);
}

// A fast server: a lone searcher gets no computer rival within a test's time.
inline DevServer::Options Options(bool databaseFile = false) {
    DevServer::Options options;
    options.server = {{"botWaitSeconds", 600}, {"turnSeconds", 600}};
    options.databaseFile = databaseFile;
    return options;
}

inline std::vector<std::string> Args(const DevServer& server) {
    return {"--settings", server.settingsFile()};
}

// The menu once signed in, with the first-start tutorial left.
inline void WaitForMenu(GameProcess& game) {
    ASSERT_TRUE(game.RunUntil([&] { return ActiveSelf(game, "ShowWhenLoginGo"); }));
    if (game.Shown("TutorialGo")) {
        ASSERT_TRUE(game.Tap("TutorialGoCloseButton")["ok"]);
        ASSERT_TRUE(game.Tap("YesButton")["ok"]);
    }
    ASSERT_TRUE(game.Shown("ShowWhenLoginGo"));
}

// The match part shows and the menu is gone.
inline bool InMatch(GameProcess& game) {
    return game.Shown("MatchGo") && !game.Shown("MainGo");
}

// The result titles the end panel shows (it holds the online and the offline ones).
inline std::vector<std::string> EndTitles(GameProcess& game) {
    std::vector<std::string> shown;
    for (const char* title : {"WinGo", "LoseGo", "OfflineWinGo", "OfflineLoseGo"})
        if (game.Shown(title)) shown.push_back(title);
    return shown;
}

// Opens the arena list and picks one: the search starts.
inline void PickArena(GameProcess& game, const std::string& arena) {
    ASSERT_TRUE(game.Tap("PlayButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown(arena); }));
    ASSERT_TRUE(game.Tap(arena)["ok"]);
}

// A fresh device registers under name and reaches the menu.
inline void Register(GameProcess& game, const std::string& name) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("RegisterPanel"); }));
    ASSERT_TRUE(game.Send({{"cmd", "type"}, {"path", "InputNameLabel"}, {"text", name}})["ok"]);
    ASSERT_TRUE(game.Tap("RegisterButton")["ok"]);
    WaitForMenu(game);
}

// From the menu: opens the match history and presses its newest row, which starts that match's replay.
// False when the history lists no match in time or the row takes no press.
inline bool OpenNewestReplay(GameProcess& game) {
    if (!game.RunUntil([&] { return game.Shown("HistoryButton"); }) || !game.Tap("HistoryButton")["ok"])
        return false;
    std::string row;
    const bool listed = game.RunUntil([&] {
        auto tree = game.Send({{"cmd", "list"}, {"path", "LogGrid"}, {"depth", 1}})["tree"];
        if (tree.contains("children") && !tree["children"].empty())
            row = tree["children"][0]["name"].get<std::string>();
        return !row.empty();
    });
    return listed && game.Tap(row)["ok"] == true;
}

// Two games run side by side (each only runs frames when told), in slices, until done() holds.
inline bool RunBoth(GameProcess& a, GameProcess& b, const std::function<bool()>& done,
                    double maxSeconds = 60) {
    for (double waited = 0; waited < maxSeconds; waited += 0.1) {
        if (done()) return true;
        if (!a.Send({{"cmd", "run"}, {"seconds", 0.05}}).value("ok", false)) return false;
        if (!b.Send({{"cmd", "run"}, {"seconds", 0.05}}).value("ok", false)) return false;
    }
    return done();
}

inline nlohmann::json Preferences(const GameProcess& game) {
    std::ifstream in(game.dataDir() + "/preferences.json");
    return nlohmann::json::parse(in, nullptr, false);
}

inline std::vector<std::string> DesignEvents(const GameProcess& game) {
    std::vector<std::string> events;
    std::ifstream in(game.dataDir() + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "design") events.push_back(j.value("event", ""));
    }
    return events;
}

inline bool HasEvent(const GameProcess& game, const std::string& event) {
    auto events = DesignEvents(game);
    return std::find(events.begin(), events.end(), event) != events.end();
}

// Makes two registered players friends both ways, straight in the server's database file.
inline bool Befriend(const DevServer& server, const std::string& a, const std::string& b) {
    const std::string script =
        "const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "const id=n=>d.prepare('SELECT id FROM users WHERE name=?').get(n).id;"
        "const x=id(process.argv[2]),y=id(process.argv[3]);"
        "const s=d.prepare('INSERT OR IGNORE INTO friends (user_id, friend_id) VALUES (?, ?)');"
        "s.run(x,y);s.run(y,x);";
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" + script +
                                "\" '" + server.databasePath() + "' '" + a + "' '" + b + "'";
    return std::system(command.c_str()) == 0;
}

// The side's step from one cell to another: a tap on its pawn once the turn is its own and the board
// unlocked, then on the target.
inline bool StepPawn(GameProcess& game, GameProcess& other, std::pair<int, int> from,
                     std::pair<int, int> to) {
    auto tapCell = [&](std::pair<int, int> cell) {
        return game.Send({{"cmd", "tapCell"}, {"x", cell.first}, {"y", cell.second}});
    };
    const bool offered = RunBoth(game, other, [&] {
        const auto state = game.State();
        if (state["turnType"] != "PLAYER" || state["lockGame"] == true) return false;
        tapCell(from);
        return !game.State()["availableTiles"].empty();
    });
    return offered && tapCell(to)["ok"] == true;
}

// Ava and Bea register, pick the same arena and meet in the match; `first` is the one seated on pawn 0,
// who opens.
inline void MeetInArena(GameProcess& ava, GameProcess& bea, const std::string& arena, GameProcess*& first,
                        GameProcess*& second) {
    Register(ava, "Ava");
    Register(bea, "Bea");
    PickArena(ava, arena);
    PickArena(bea, arena);
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return InMatch(ava) && InMatch(bea); }));
    ASSERT_TRUE(RunBoth(ava, bea, [&] { return ava.State()["pawns"][0]["deviceId"] != ""; }));
    const bool avaFirst = ava.State()["turnType"] == "PLAYER";
    first = avaFirst ? &ava : &bea;
    second = avaFirst ? &bea : &ava;
}

// Ava and Bea meet in an arena, the opener steps from (5, 1) to (5, 2), both boards show the pawn there
// and the turn passes to the other.
inline void MeetAndExchangeAMove(GameProcess& ava, GameProcess& bea) {
    GameProcess* first = nullptr;
    GameProcess* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeetInArena(ava, bea, "match_2_1", first, second));
    ASSERT_TRUE(RunBoth(*first, *second, [&] {
        if (first->State()["lockGame"] == true) return false;
        first->Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 1}});
        return !first->State()["availableTiles"].empty();
    }));
    ASSERT_TRUE(first->Send({{"cmd", "tapCell"}, {"x", 5}, {"y", 2}})["ok"]);
    for (GameProcess* game : {first, second})
        EXPECT_TRUE(RunBoth(*first, *second, [&] {
            return game->State()["pawns"][0]["cell"] == nlohmann::json::array({5, 2});
        }));
    EXPECT_TRUE(RunBoth(*first, *second, [&] { return second->State()["turnType"] == "PLAYER"; }));
}

}  // namespace MenuFlow
