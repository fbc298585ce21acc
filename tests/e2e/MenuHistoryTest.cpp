// The match history through the real program: its rows lie inside the panel, on the screen, in a list
// that scrolls to the oldest match, a replay started from it comes back to it, and an empty history says so.
#include "MenuFlow.h"

using namespace MenuFlow;

namespace {

struct Extent {
    float x = 0, y = 0;
};

// The row's and the list's boxes, as their screen files give them.
nlohmann::json UiFile(const std::string& file) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/ui/" + file);
    // Without the no-throw arguments that Localized passes, a missing or malformed file throws
    // here and fails the test at once.
    return nlohmann::json::parse(in);
}

Extent Size(const nlohmann::json& object) {
    return {object["size"][0].get<float>(), object["size"][1].get<float>()};
}

// Edges in screen units with y growing upwards, so bottom is the smaller number. Inside counts
// touching edges as inside.
struct Box {
    float left, bottom, right, top;
    bool Inside(const Box& outer) const {
        return left >= outer.left && right <= outer.right && bottom >= outer.bottom && top <= outer.top;
    }
};

// A position is the centre of its object, so half the size goes to each side: centre (540, 960)
// with size 1080 by 1920 gives the edges 0, 0, 1080, 1920.
Box BoxAt(const nlohmann::json& position, Extent size) {
    const float x = position[0].get<float>(), y = position[1].get<float>();
    return {x - size.x / 2, y - size.y / 2, x + size.x / 2, y + size.y / 2};
}

// Gives the registered player `count` finished matches, straight in the server's database; the rival of
// match i is named rival followed by i, and only in the first (the oldest) did the player step to (5, 2).
bool SeedLogs(const DevServer& server, const std::string& player, const std::string& rival, int count) {
    const std::string script =
        "const D=require('better-sqlite3');const d=new D(process.argv[1]);"
        "const me=d.prepare('SELECT device_id FROM users WHERE name=?').get(process.argv[2]).device_id;"
        "const s=d.prepare('INSERT INTO match_logs (match_id, match_name, p1_device, p2_device, p1_name,'+"
        "' p2_name, p1_win_state, p1_piece, p2_piece, p1_wall, p2_wall, data)'+"
        "' VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2, 11, 11, ?)');"
        "const first=JSON.stringify([{tickNumber:1,tickType:0,data:{cell:{x:5,y:2},deviceId:me}}]);"
        "for(let i=0;i<+process.argv[4];i++)"
        "s.run('m'+i,'match_2_1',me,'rival-device',process.argv[2],process.argv[3]+i,i%3,i?'[]':first);";
    const std::string command = "cd '" + std::string(PW_SOURCE_DIR) + "/server' && node -e \"" + script +
                                "\" '" + server.databasePath() + "' '" + player + "' '" + rival + "' " +
                                std::to_string(count);
    return std::system(command.c_str()) == 0;
}

// The rows the list shows now, top first (the list makes rows for what it shows and a few more).
std::vector<std::string> Rows(GameProcess& game) {
    std::vector<std::string> rows;
    auto tree = game.Send({{"cmd", "list"}, {"path", "LogGrid"}, {"depth", 1}})["tree"];
    for (const auto& child : tree.value("children", nlohmann::json::array()))
        if (child.value("active", false)) rows.push_back(child["name"].get<std::string>());
    return rows;
}

}  // namespace

TEST(E2eMenuHistory, AnEmptyHistorySaysSo) {
    DevServer server(Options());
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Ava");
    ASSERT_TRUE(game.Tap("HistoryButton")["ok"]);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("LogEmptyLabel"); }));
    EXPECT_EQ(game.Text("LogEmptyLabel"), Localized("ui_history_empty"));
    EXPECT_EQ(game.Text("HistoryTitle"), Localized("ui_history_title"));
    EXPECT_TRUE(Rows(game).empty());
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eMenuHistory, RowsLieInsideThePanelAndTheListScrollsToTheOldest) {
    DevServer server(Options(true));
    ASSERT_EQ(server.error(), "");
    GameProcess game(Args(server));
    Register(game, "Ava");
    // 32 characters with the match's number.
    const std::string rival(30, 'R');
    constexpr int kMatches = 14;
    ASSERT_TRUE(SeedLogs(server, "Ava", rival, kMatches));
    ASSERT_TRUE(game.Tap("HistoryButton")["ok"]);
    std::vector<std::string> rows;
    ASSERT_TRUE(game.RunUntil([&] { return (rows = Rows(game)).size() >= 5; }));
    EXPECT_LT(rows.size(), static_cast<size_t>(kMatches)) << "no row for a match far below the list's window";
    EXPECT_FALSE(game.Shown("LogEmptyLabel"));

    const nlohmann::json list = UiFile("HistoryList.json"), row = UiFile("templates/LogObject.json");
    const Box screen{0, 0, 1080, 1920};
    const Box view = BoxAt(game.Find("LogScrollView")["object"]["position"], Size(list));
    ASSERT_TRUE(view.Inside(screen));
    Extent nameSize{};
    for (const auto& child : row["children"])
        if (child["name"] == "PlayerTwoName") nameSize = Size(child);

    // The rows that fit in the list show whole, with the rival's name, on the screen; the rest wait below.
    int shown = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& name = rows[i];
        SCOPED_TRACE(name);
        const Box box = BoxAt(game.Find("LogGrid/" + name)["object"]["position"], Size(row));
        EXPECT_GE(box.left, view.left);
        EXPECT_LE(box.right, view.right);
        if (!box.Inside(view)) {
            EXPECT_LT(box.top, view.bottom + Size(row).y) << "a row above the list's window";
            continue;
        }
        ++shown;
        const std::string rivalName = "LogGrid/" + name + "/PlayerTwoName";
        EXPECT_EQ(game.Text(rivalName), rival + std::to_string(kMatches - 1 - i));
        EXPECT_TRUE(BoxAt(game.Find(rivalName)["object"]["position"], nameSize).Inside(screen));
    }
    EXPECT_GE(shown, 5);
    EXPECT_LT(shown, kMatches);

    // Dragging a row up brings the oldest match to the list's foot, where a press replays it.
    const float firstRow = game.Find("LogGrid/" + rows[0])["object"]["position"][1].get<float>();
    for (int i = 0; i < 3; ++i) {
        const float from = firstRow - Size(row).y * i;
        ASSERT_TRUE(game.Send({{"cmd", "drag"}, {"from", {540, from}}, {"to", {540, from + 900}}})["ok"]);
    }
    game.Step(2);
    const auto scrolled = [&] { return game.Find("LogScrollView")["object"]["widgets"][0]["offset"]; };
    const nlohmann::json offset = scrolled();
    ASSERT_GT(offset[1].get<float>(), 0);
    const auto pressOldest = [&] {
        return game.Send({{"cmd", "press"}, {"x", 540}, {"y", view.bottom + Size(row).y / 2 + 4}})["ok"] ==
               true;
    };
    ASSERT_TRUE(pressOldest());
    ASSERT_TRUE(game.RunUntil([&] { return InMatch(game); }));
    EXPECT_EQ(game.State()["replay"], true);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("EndReplay"); }));
    const auto pawns = game.State()["pawns"];
    ASSERT_EQ(pawns.size(), 2u);
    EXPECT_TRUE(pawns[0]["cell"] == nlohmann::json::array({5, 2}) ||
                pawns[1]["cell"] == nlohmann::json::array({5, 2}))
        << pawns.dump();

    // Every way out of a replay leads back to the list it was started from, scrolled as it was: the same
    // press replays the same match again.
    struct Way {
        const char* name;
        std::function<bool()> leave;
    };
    const Way ways[] = {
        {"the end panel's button", [&] { return game.Tap("EndReplayMenuButton")["ok"] == true; }},
        {"the close button", [&] { return game.Tap("ReplayCloseButton")["ok"] == true; }},
        {"the back key",
         [&] {
             return game.Send({{"cmd", "key"}, {"name", "back"}})["ok"] == true;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(way.leave());
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown("HistoryPanel") && !Rows(game).empty(); }));
        EXPECT_FALSE(InMatch(game));
        // The menu signs in again behind the list.
        ASSERT_TRUE(game.RunUntil([&] { return ActiveSelf(game, "ShowWhenLoginGo"); }));
        EXPECT_TRUE(game.State()["dialog"].is_null());
        game.Step(2);
        EXPECT_EQ(scrolled(), offset);
        ASSERT_TRUE(pressOldest());
        ASSERT_TRUE(game.RunUntil([&] { return InMatch(game) && game.State()["replay"] == true; }));
        game.Step(2);
        EXPECT_EQ(game.Text("RivalAnimator/RivalName"), rival + "0");
    }
    EXPECT_EQ(game.Quit(), 0);
}
