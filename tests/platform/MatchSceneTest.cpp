/*
 * Builds an offline match with the game's own scene code, draws it into memory and checks both the
 * pixels and the state of the game. SetUp loads the scene, starts the match, runs a few frames and
 * renders, so a test that only looks at the opening can read the surface at once. Tests that play
 * send mouse events through the front end and step the scene, then render again before reading
 * pixels, because the surface keeps the last picture rendered. Scenes, input, settings and the
 * game manager are reached through static calls, so they are set up afresh for a test and the
 * scenes are shut down after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FrontEndFixture.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "engine/Widgets.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/WallPoint.h"
#include "net/GameConstant.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/TextLayout.h"
#include "scenes/MainScene.h"

namespace {
struct Rgb {
    int r, g, b;
};

// Reads one pixel of a surface with four bytes a pixel. The pitch is in bytes, so the row is found
// through a byte pointer before the cast. There is no range check: x and y must lie on the
// surface.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    Uint32 px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return {r, g, b};
}

// The opening of an offline match, built by the game's own scene code and drawn offscreen with the
// game's art at the reference size (one pixel a world unit).
class FrontEndMatchScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Scenes and input are static and may still hold what an earlier test left.
        SceneManager::Shutdown();
        Input::Reset();
        // Kept in memory, so the test neither reads nor changes preferences saved on the machine.
        Preferences::OpenInMemory();
        Settings::Current().assetsDir = std::string(PW_SOURCE_DIR) + "/assets";
        Localization::Load(Settings::Current().assetsDir + "/i18n");
        // The wall counter test relies on this language: it expects right-to-left text.
        Localization::SetLanguage("Persian");
        // Played without the server: the walls take the default skin "Wall-IDle".
        GameConstant::OfflineMode = true;
        Scenes::RegisterAll();
        SceneManager::LoadSceneNow("Main");
        GameSceneManager::Instance()->LoadMatch(MatchSetup::OfflineMatch());
        for (int i = 0; i < 3; ++i) SceneManager::Frame(1 / 60.0f);

        FrontEnd::Options o;
        o.offscreen = true;
        // At this size the scale is 1, so the offsets the tests use, such as 38 or 55, are both
        // world units and pixels.
        o.width = 1080;
        o.height = 1920;
        ASSERT_TRUE(frontEnd.Open(o));
        frontEnd.Render();
        frontEnd.Render();
        // Set PW_KEEP_SCREENSHOT to a file path to keep the opening picture for a look.
        if (const char* keep = std::getenv("PW_KEEP_SCREENSHOT")) frontEnd.Screenshot(keep);
    }
    void TearDown() override {
        // The flag is static and would otherwise carry over into later tests of the same process.
        GameConstant::OfflineMode = false;
        frontEnd.Close();
        SceneManager::Shutdown();
    }
    // Handles one event and then runs one frame, so a press and its release fall in different
    // frames.
    void Push(Uint32 type, Vector2 world) {
        SDL_FPoint px = frontEnd.WorldToPixel(world);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(px.x);
            e.motion.y = static_cast<int>(px.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(px.x);
            e.button.y = static_cast<int>(px.y);
        }
        SDL_PushEvent(&e);
        frontEnd.PumpEvents();
        SceneManager::Frame(1 / 60.0f);
    }
    void Click(Vector2 world) {
        Push(SDL_MOUSEBUTTONDOWN, world);
        Push(SDL_MOUSEBUTTONUP, world);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) SceneManager::Frame(1 / 60.0f);
    }
    // There is no null check, so col and row must name an existing tile, 1 to 9 each.
    static Vector2 CellOf(int col, int row) {
        return SceneManager::Find("Tile_" + std::to_string(col) + "_" + std::to_string(row))
            ->WorldPosition()
            .xy();
    }
    // Drags from the wall point at a corner to the right, which places a horizontal wall there.
    void DragWallFrom(Vector2Int corner) {
        GameManager* gm = GameManager::Instance();
        // Shown straight through the view, without pressing a button first; the frame after it
        // lets this take effect before the point is looked up.
        gm->view.ShowWallPoints(nullptr);
        Frames(1);
        Views::GamePlay::WallPoint* point = nullptr;
        for (auto* p : gm->view.WallPoints())
            if (p->Cell() == corner) point = p;
        ASSERT_TRUE(point);
        ASSERT_TRUE(point->gameObject().activeInHierarchy());
        Vector2 from = point->gameObject().WorldPosition().xy();
        Push(SDL_MOUSEBUTTONDOWN, from);
        // Six moves of 25 units end at 150, where the button is released. The height stays the
        // same, which makes the wall horizontal.
        for (int step = 1; step <= 6; ++step) Push(SDL_MOUSEMOTION, {from.x + 25.0f * step, from.y});
        Push(SDL_MOUSEBUTTONUP, {from.x + 150, from.y});
        Frames(30);
    }
    // The front end's picture, and the scene drawn whole by a canvas that has kept nothing.
    static std::vector<Uint32> Pixels(SDL_Surface* s) {
        // Copied row by row, because the pitch may be larger than the visible width and the
        // padding must not enter the comparison.
        std::vector<Uint32> out;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        SDL_UnlockSurface(s);
        return out;
    }
    std::vector<Uint32> DrawnAfresh() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        // Uses the front end's own sprites and text layout, so a differing pixel comes from how
        // the scene was drawn and not from other art.
        Canvas fresh(SDL_CreateSoftwareRenderer(s), s, *frontEnd.sprites(), *frontEnd.textLayout());
        fresh.Begin(FrontEnd::kBackground);
        SceneDrawer::Draw(fresh, {&SceneManager::Root(), &SceneManager::Persistent()}, 0);
        fresh.End();
        return Pixels(s);
    }
    // The number of pixels that differ.
    static size_t Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        // Pictures of different sizes start from the larger pixel count, so they can never pass as
        // equal.
        size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
        return n;
    }
    // Reads the picture last rendered and does not render itself.
    Rgb At(Vector2 world) {
        SDL_FPoint p = frontEnd.WorldToPixel(world);
        return PixelAt(frontEnd.surface(), static_cast<int>(p.x), static_cast<int>(p.y));
    }
    FrontEnd frontEnd;
};

TEST_F(FrontEndMatchScene, DrawsAllTilesAtTheCellsScreenPositions) {
    // A tile is light; the board frame shows between tiles, darker.
    for (int col = 1; col <= 9; ++col)
        for (int row = 1; row <= 9; ++row) {
            SceneObject* tile = SceneManager::Find("Tile_" + std::to_string(col) + "_" + std::to_string(row));
            ASSERT_TRUE(tile) << col << "," << row;
            Vector2 c = tile->WorldPosition().xy();
            bool pawnCell = col == 5 && (row == 1 || row == 9);
            // With the corner checked, the pawns' cells are tested too, although their centres are
            // skipped below.
            Rgb corner = At({c.x - 38, c.y + 38});  // inside the tile, clear of a pawn
            // The three channels together must exceed 510, a mean of 170 each; the gaps must stay
            // below a mean of 140, so the two cannot be confused.
            EXPECT_GT(corner.r + corner.g + corner.b, 3 * 170) << "tile " << col << "," << row;
            if (!pawnCell) {
                Rgb centre = At(c);
                EXPECT_GT(centre.r + centre.g + centre.b, 3 * 170) << "tile " << col << "," << row;
            }
            // Column 9 has no tile to its right. In rows 1 and 9 the gaps after columns 4 and 5
            // are those on either side of the pawn.
            if (col < 9 &&
                !((row == 1 || row == 9) && (col == 4 || col == 5))) {  // a turn marker may cover it
                Rgb gap = At({c.x + 55, c.y});
                EXPECT_LT(gap.r + gap.g + gap.b, 3 * 140) << "gap right of " << col << "," << row;
            }
        }
}

TEST_F(FrontEndMatchScene, DrawsBothPawnsOnTheirStartCells) {
    SceneObject* bottom = SceneManager::Find("Tile_5_1");
    SceneObject* top = SceneManager::Find("Tile_5_9");
    ASSERT_TRUE(bottom && top);
    Rgb blue = At(bottom->WorldPosition().xy());
    Rgb red = At(top->WorldPosition().xy());
    // Compares channels with each other and not with exact values, so shading in the pawn's art
    // does not matter.
    EXPECT_GT(blue.b, blue.r + 60) << blue.r << "," << blue.g << "," << blue.b;
    EXPECT_GT(red.r, red.b + 60) << red.r << "," << red.g << "," << red.b;
    // Their neighbours are plain tiles.
    Rgb beside = At(SceneManager::Find("Tile_4_1")->WorldPosition().xy());
    EXPECT_LT(std::abs(beside.r - beside.b), 60);
}

TEST_F(FrontEndMatchScene, DrawsPersianWallCountersInsideTheirBoxes) {
    for (const char* name : {"PlayerWallCountOffline", "RivalWallCountOffline"}) {
        SceneObject* o = SceneManager::Find(name);
        ASSERT_TRUE(o) << name;
        auto* label = o->GetComponent<Label>();
        ASSERT_TRUE(label) << name;
        ASSERT_FALSE(label->text.empty()) << name;
        EXPECT_TRUE(TextLayout::IsRightToLeft(label->text)) << label->text;
        Vector2 c = o->WorldPosition().xy();
        int ink = 0;
        // Steps one unit at a time, which is one pixel here, over the label's own box; text drawn
        // outside the box would not be counted.
        for (float y = c.y - label->size.y / 2; y < c.y + label->size.y / 2; y += 1)
            for (float x = c.x - label->size.x / 2; x < c.x + label->size.x / 2; x += 1) {
                Rgb p = At({x, y});
                // Label colours run from 0 to 1 and are scaled to 255. The tolerance of 40 takes
                // in pixels slightly blended at the edges of the letters.
                auto near = [](int a, float b) { return std::abs(a - b * 255) < 40; };
                ink += near(p.r, label->color.r) && near(p.g, label->color.g) && near(p.b, label->color.b);
            }
        EXPECT_GT(ink, 200) << name << ": " << label->text;
    }
}
// An offline match opens with the rival's turn: pawn 1, at the top.
TEST_F(FrontEndMatchScene, MouseClicksOnAPawnAndAnOfferedTileMoveThePawn) {
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm);
    Piece* pawn = gm->Pieces().at(1);
    ASSERT_EQ(pawn->Cell(), (Vector2Int{5, 9}));
    const int turn = gm->TurnNumber();
    // The first click picks the pawn and makes the view offer tiles; the click on (5, 8) counts
    // only because that cell is among them.
    Click(CellOf(5, 9));
    std::vector<Vector2Int> offered;
    for (auto* tile : gm->view.AvailableTiles()) offered.push_back(tile->Cell);
    EXPECT_NE(std::find(offered.begin(), offered.end(), Vector2Int{5, 8}), offered.end());
    Click(CellOf(5, 8));
    // A second of frames lets the pawn finish its walk. Its drawn position is compared below as
    // well as its cell.
    Frames(60);
    EXPECT_EQ(pawn->Cell(), (Vector2Int{5, 8}));
    EXPECT_NEAR(pawn->gameObject().WorldPosition().x, CellOf(5, 8).x, 1);
    EXPECT_NEAR(pawn->gameObject().WorldPosition().y, CellOf(5, 8).y, 1);
    EXPECT_EQ(gm->TurnNumber(), turn + 1);
}

TEST_F(FrontEndMatchScene, ADragFromAWallPointPlacesAWall) {
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm);
    const size_t before = gm->FixWalls().size();
    DragWallFrom({4, 5});
    ASSERT_EQ(gm->FixWalls().size(), before + 1);
    EXPECT_EQ(gm->FixWalls().back().WallType, Models::WallType::HORIZONTAL);
    // The rival has the opening turn, so the wall is counted as the rival's.
    EXPECT_EQ(gm->RivalWallCount(), 1);

    // The new wall is drawn along the grid line, thick and in a colour apart from the board's browns and
    // creams, and not across it.
    SceneObject* walls = SceneManager::Find("FixWallParent");
    ASSERT_TRUE(walls && walls->childCount() > 0);
    Vector2 centre = walls->child(walls->childCount() - 1).WorldPosition().xy();
    // The surface still shows the board from SetUp; without this the new wall would not be in it.
    frontEnd.Render();
    // Little red with more green and blue. The board's browns and creams are strong in red and
    // fail the first test.
    auto isWall = [](Rgb p) { return p.r < 110 && p.g > 120 && p.b > 140; };
    // The points span 160 units along the wall and 24 across it, so a thin line or a wall drawn
    // upright would fail.
    for (float dx : {-80.0f, -40.0f, 40.0f, 80.0f})
        for (float dy : {-12.0f, 0.0f, 12.0f})
            EXPECT_TRUE(isWall(At({centre.x + dx, centre.y + dy}))) << dx << ", " << dy;
    EXPECT_FALSE(isWall(At({centre.x + 40, centre.y + 40})));
}
// The board, kept in the still layer while it does not change, shows exactly what drawing it whole shows;
// a wall placed drops the layer, and the layer made again holds the wall.
TEST_F(FrontEndMatchScene, TheKeptBoardShowsWhatAWholeDrawingShowsBeforeAndAfterAWall) {
    // The board is taken into the still layer after it has gone unchanged for some frames, so
    // several are drawn before the count is read.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        frontEnd.Render();
    }
    // 81 is the 9 x 9 tiles; more than that means that the board around them is kept as well.
    ASSERT_GT(frontEnd.stillWidgets(), 81u) << "the board and its tiles are kept";
    EXPECT_EQ(Differing(Pixels(frontEnd.surface()), DrawnAfresh()), 0u);
    const size_t kept = frontEnd.stillWidgets();

    DragWallFrom({4, 5});
    ASSERT_EQ(GameManager::Instance()->RivalWallCount(), 1);
    frontEnd.Render();
    SceneObject* walls = SceneManager::Find("FixWallParent");
    ASSERT_TRUE(walls && walls->childCount() > 0);
    // Taken from the last child of the walls' parent, the wall just placed.
    const Vector2 wall = walls->child(walls->childCount() - 1).WorldPosition().xy();
    auto isWall = [](Rgb p) { return p.r < 110 && p.g > 120 && p.b > 140; };
    EXPECT_TRUE(isWall(At(wall))) << "the frame after the wall shows it";
    // Compared with the count from before the wall: right after the change fewer widgets are kept,
    // as the layer has not been built again yet.
    EXPECT_LT(frontEnd.stillWidgets(), kept) << "the layer without the wall is dropped";
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        frontEnd.Render();
    }
    EXPECT_GT(frontEnd.stillWidgets(), 81u) << "the layer is made again";
    EXPECT_TRUE(isWall(At(wall)));
    EXPECT_EQ(Differing(Pixels(frontEnd.surface()), DrawnAfresh()), 0u);
}
}  // namespace
