// Placing walls in an offline match through the real program's pointer input: the wall points that wall
// mode shows, taps on their arrows, the highlight that follows a drag, and the hint the first wall mode
// shows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "GameProcess.h"
#include "MenuFlow.h"

using nlohmann::json;

namespace {

struct Point {
    float x, y;
};

json Cell(int x, int y) {
    return json::array({x, y});
}

std::string Name(int x, int y) {
    return "WallPoint_" + std::to_string(x) + "_" + std::to_string(y);
}

Point PositionOf(GameProcess& game, const std::string& path) {
    const json found = game.Find(path);
    EXPECT_TRUE(found.value("ok", false)) << path << ": " << found;
    if (!found.value("ok", false)) return {0, 0};
    return {found["object"]["position"][0].get<float>(), found["object"]["position"][1].get<float>()};
}

// The board as the screen shows it, read off the tiles: corner (x, y) is the top-right corner of cell
// (x, y), and the offline board is not turned.
struct Board {
    Point cell11;
    float cell;

    explicit Board(GameProcess& game) {
        cell11 = PositionOf(game, "Tile_1_1");
        cell = PositionOf(game, "Tile_2_1").x - cell11.x;
    }
    Point Corner(int x, int y) const { return {cell11.x + cell * (x - 0.5f), cell11.y + cell * (y - 0.5f)}; }
};

void Press(GameProcess& game, Point p) {
    ASSERT_TRUE(game.Send({{"cmd", "press"}, {"x", p.x}, {"y", p.y}})["ok"]);
    game.Step(1);
}

void Pointer(GameProcess& game, const char* phase, Point p) {
    ASSERT_TRUE(game.Send({{"cmd", "pointer"}, {"phase", phase}, {"x", p.x}, {"y", p.y}})["ok"]);
    game.Step(1);
}

// The side whose turn it is presses its add-wall button (pawn 1, the rival, opens an offline match).
const char* WallButton(GameProcess& game) {
    return game.State()["turnType"] == "RIVAL" ? "RivalWallButtonOffline" : "PlayerWallButtonOffline";
}

void PressWallButton(GameProcess& game) {
    const char* button = WallButton(game);
    ASSERT_TRUE(game.Tap(button)["ok"]) << button;
    game.Step(1);
}

// Closes the open wall point and shows all of them again. Opening a point clears the mode's flag, so the
// button first turns the mode on again (the point stays open), then off, then on.
void ReopenWallMode(GameProcess& game) {
    for (int i = 0; i < 3; ++i) PressWallButton(game);
}

// Where the arrow of direction dir (in the board's frame) stands, `cells` cells from its wall point.
Point Along(const Board& board, Point from, const std::string& dir, float cells) {
    const float d = board.cell * cells;
    if (dir == "Up") return {from.x, from.y + d};
    if (dir == "Down") return {from.x, from.y - d};
    if (dir == "Left") return {from.x - d, from.y};
    return {from.x + d, from.y};
}

const char* const kArrows[] = {"Right", "Up", "Down", "Left"};

std::set<std::string> ShownArrows(GameProcess& game, const std::string& point) {
    std::set<std::string> shown;
    for (const char* arrow : kArrows)
        if (game.Shown(point + "/Walls/" + arrow)) shown.insert(arrow);
    return shown;
}

std::set<std::string> Highlighted(GameProcess& game, const std::string& point) {
    std::set<std::string> lit;
    for (const char* arrow : kArrows)
        if (game.Shown(point + "/Walls/" + arrow + "/Highlight")) lit.insert(arrow);
    return lit;
}

}  // namespace

TEST(E2eWallPlacement, WallPointsStandOnTheCornersWhereAWallCanStart) {
    GameProcess game({"--offline-match"});
    game.Step(2);
    const Board board(game);
    PressWallButton(game);

    std::set<std::string> expected, shown;
    for (int x = 0; x <= 9; ++x)
        for (int y = 0; y <= 9; ++y)
            if ((x != 0 && x != 9) || (y != 0 && y != 9)) expected.insert(Name(x, y));
    const json tree = game.Send({{"cmd", "list"}, {"path", "WallPointParent"}, {"depth", 1}})["tree"];
    for (const json& child : tree["children"])
        if (child["active"] == true) shown.insert(child["name"].get<std::string>());
    EXPECT_EQ(shown, expected);

    for (int x = 0; x <= 9; ++x) {
        for (int y = 0; y <= 9; ++y) {
            if (!expected.contains(Name(x, y))) continue;
            SCOPED_TRACE(Name(x, y));
            const Point at = PositionOf(game, Name(x, y)), corner = board.Corner(x, y);
            EXPECT_NEAR(at.x, corner.x, 0.01);
            EXPECT_NEAR(at.y, corner.y, 0.01);
            // Opened on the empty board, it offers at least one direction.
            Press(game, corner);
            EXPECT_FALSE(ShownArrows(game, Name(x, y)).empty());
            // The next press must not land on this point's arrows.
            ReopenWallMode(game);
        }
    }
    EXPECT_EQ(game.State()["walls"].size(), 72u);
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eWallPlacement, ATapOnAShownArrowPlacesItsWall) {
    GameProcess game({"--offline-match"});
    game.Step(2);
    const Board board(game);
    struct Case {
        int x, y;
        const char* arrow;
        float cells;  // how far from the wall point the tap lands: 1 is on the neighbouring corner
        const char* type;
        json midpoint;
    };
    const Case cases[] = {
        {4, 4, "Up", 1, "VERTICAL", Cell(4, 5)},
        {2, 2, "Right", 1, "HORIZONTAL", Cell(3, 2)},
        {6, 6, "Down", 1.5f, "VERTICAL", Cell(6, 5)},
        {6, 2, "Left", 0.6f, "HORIZONTAL", Cell(5, 2)},
    };
    size_t walls = 72;
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.x, c.y) + " " + c.arrow);
        const std::string turn = game.State()["turnType"];
        PressWallButton(game);
        const Point corner = board.Corner(c.x, c.y);
        Press(game, corner);
        ASSERT_TRUE(game.Shown(Name(c.x, c.y) + "/Walls/" + c.arrow));
        Press(game, Along(board, corner, c.arrow, c.cells));
        const json s = game.State();
        ASSERT_EQ(s["walls"].size(), ++walls);
        EXPECT_EQ(s["walls"].back()["type"], c.type);
        EXPECT_EQ(s["walls"].back()["cell"], c.midpoint);
        EXPECT_NE(s["turnType"], turn);
    }

    // A press on the arrow's drawn tip is the arrow's, not the far corner's wall point under it.
    PressWallButton(game);
    Press(game, board.Corner(2, 6));
    const json arrow = game.Find(Name(2, 6) + "/Walls/Right/Arrow")["object"];
    const Point centre = PositionOf(game, Name(2, 6) + "/Walls/Right/Arrow");
    Press(game, {centre.x + arrow["widgets"][0]["size"][0].get<float>() / 2 - 4, centre.y});
    ASSERT_EQ(game.State()["walls"].size(), ++walls);
    EXPECT_EQ(game.State()["walls"].back()["cell"], Cell(3, 6));

    // Where a refused direction's arrow would stand, a press reaches the wall point there: up from (0, 5)
    // runs along the board's edge.
    PressWallButton(game);
    Press(game, board.Corner(0, 5));
    ASSERT_EQ(ShownArrows(game, Name(0, 5)), std::set<std::string>{"Right"});
    Press(game, board.Corner(0, 6));
    EXPECT_EQ(game.State()["walls"].size(), walls);
    EXPECT_FALSE(game.Shown(Name(0, 5) + "/Walls"));
    EXPECT_TRUE(game.Shown(Name(0, 6) + "/Walls"));
    EXPECT_EQ(game.Quit(), 0);
}

TEST(E2eWallPlacement, TheDirectionADragPicksIsHighlightedAsItGoes) {
    GameProcess game({"--offline-match"});
    game.Step(2);
    const Board board(game);
    PressWallButton(game);
    const Point corner = board.Corner(4, 4);
    const std::string point = Name(4, 4);
    Pointer(game, "down", corner);
    ASSERT_TRUE(game.Shown(point + "/Walls"));
    EXPECT_EQ(Highlighted(game, point), std::set<std::string>{});

    struct Step {
        float dx, dy;
        std::set<std::string> lit;
    };
    const Step steps[] = {
        {60, 0, {"Right"}}, {10, 70, {"Up"}}, {-70, 5, {"Left"}},
        {0, -80, {"Down"}}, {10, 10, {}},     {-20, 90, {"Up"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "pointer at " << s.dx << ", " << s.dy);
        Pointer(game, "move", {corner.x + s.dx, corner.y + s.dy});
        EXPECT_EQ(Highlighted(game, point), s.lit);
    }
    Pointer(game, "up", {corner.x - 20, corner.y + 90});
    const json walls = game.State()["walls"];
    ASSERT_EQ(walls.size(), 73u);
    EXPECT_EQ(walls.back()["cell"], Cell(4, 5));
    EXPECT_EQ(walls.back()["type"], "VERTICAL");
    EXPECT_EQ(game.Quit(), 0);
}

namespace {

std::string TableText(const std::string& language, const std::string& key) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/i18n/" + language + ".json");
    const json table = json::parse(in, nullptr, false);
    return table.is_object() ? table.value(key, key) : key;
}

}  // namespace

TEST(E2eWallPlacement, TheFirstWallModeOnADeviceShowsHowToPlaceAWall) {
    MenuFlow::TempDir device;
    {
        GameProcess game({"--offline-match"}, device.dataDir());
        game.Step(2);
        EXPECT_FALSE(game.Shown("WallHintGo"));
        PressWallButton(game);
        ASSERT_TRUE(game.Shown("WallHintGo"));
        EXPECT_EQ(game.Text("WallHintLabel"), TableText("fa", "ui_wall_hint"));
        EXPECT_EQ(MenuFlow::Preferences(game).value("wallHint", 0), 1);
        // The next press anywhere takes it away and does what it does anyway: this one opens a wall point.
        const Board board(game);
        Press(game, board.Corner(4, 4));
        EXPECT_FALSE(game.Shown("WallHintGo"));
        EXPECT_TRUE(game.Shown(Name(4, 4) + "/Walls"));
        // Entering wall mode again shows no hint.
        ReopenWallMode(game);
        EXPECT_FALSE(game.Shown("WallHintGo"));
        EXPECT_EQ(game.Quit(), 0);
    }
    {
        GameProcess game({"--offline-match"}, device.dataDir());
        game.Step(2);
        PressWallButton(game);
        EXPECT_FALSE(game.Shown("WallHintGo")) << "shown again on the same device";
        EXPECT_EQ(game.Quit(), 0);
    }

    // On another device, in English, left alone: it goes away by itself after a few seconds.
    MenuFlow::TempDir english;
    std::ofstream(english.dataDir() + "/preferences.json")
        << json{{"Language", "English"}, {"lang", "English"}};
    GameProcess game({"--offline-match"}, english.dataDir());
    game.Step(2);
    PressWallButton(game);
    ASSERT_TRUE(game.Shown("WallHintGo"));
    EXPECT_EQ(game.Text("WallHintLabel"), TableText("en", "ui_wall_hint"));
    game.Step(60 * 10);
    EXPECT_FALSE(game.Shown("WallHintGo"));
    EXPECT_EQ(game.Quit(), 0);
}
