/*
 * Checks the match screen on the real Main scene instead of on parts built by hand. Before each
 * test the fixture loads the scene, switches from the menu object to the match object and runs one
 * frame; only then does it pick up the game manager, the grid and the parent of the tiles, which
 * the tests work through. The tests compare what the scene shows with what the grid calculates, so
 * tiles, cells and world positions have to agree, on the turned board as well. The scene is shut
 * down after each test, so a restart or a rotation does not carry over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "match/GameManager.h"
#include "match/GridNormal.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "scenes/MainScene.h"

namespace {

class MatchSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Preferences::OpenInMemory();
        Localization::Load(std::string(PW_SOURCE_DIR) + "/assets/i18n");
        Scenes::RegisterAll();
        SceneManager::LoadSceneNow("Main");
        SceneManager::Find("MainGo")->SetActive(false);
        SceneManager::Find("MatchGo")->SetActive(true);
        SceneManager::Frame(1.f / 60);
        gm = GameManager::Instance();
        grid = GridNormal::Instance();
        boardParent = SceneManager::Find("BoardParent");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(grid, nullptr);
    }
    void TearDown() override { SceneManager::Shutdown(); }

    Vector2Int CellOfChild(int k) {
        return boardParent->child(static_cast<size_t>(k)).GetComponent<Views::GamePlay::Tile>()->Cell;
    }

    GameManager* gm = nullptr;
    GridNormal* grid = nullptr;
    SceneObject* boardParent = nullptr;
};

TEST_F(MatchSceneTest, TilesRunRowByRowFromTheTopLeft) {
    struct Case {
        int child;
        Vector2Int cell;
    };
    // Child k holds the cell x = k % 9 + 1, y = 9 - k / 9. For k = 80 that is 8 + 1 = 9 and 9 - 8
    // = 1, the bottom right cell.
    for (auto [child, cell] : {Case{0, {1, 9}}, Case{8, {9, 9}}, Case{9, {1, 8}}, Case{80, {9, 1}}}) {
        EXPECT_EQ(CellOfChild(child), cell) << "child " << child;
        Vector3 at = boardParent->child(static_cast<size_t>(child)).WorldPosition();
        EXPECT_EQ(grid->WorldToGrid(at), cell) << "child " << child;
    }
}

TEST_F(MatchSceneTest, WorldToGridInvertsGridToWorldAndEdgesBelongLeftAndBelow) {
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 9; ++y)
            EXPECT_EQ(grid->WorldToGrid(grid->GridToWorld(x, y)), (Vector2Int{x, y}));
    // The corner shared by (3, 4), (4, 4), (3, 5) and (4, 5) belongs to the cell on its left and below.
    EXPECT_EQ(grid->WorldToGrid(grid->NodeToWorld({3, 4})), (Vector2Int{3, 4}));
    // Nodes are cell corners, numbered 0 to 9 on each axis, and the outer edge counts as inside.
    // Cells start at 1, so column 0 is already outside.
    EXPECT_TRUE(grid->IsInsideGridBounds(grid->NodeToWorld({0, 0})));
    EXPECT_TRUE(grid->IsInsideGridBounds(grid->NodeToWorld({9, 9})));
    EXPECT_FALSE(grid->IsInsideGridBounds(grid->NodeToWorld({10, 9})));
    EXPECT_FALSE(grid->IsInsideGridBounds(0, 5));
    EXPECT_TRUE(GridNormal::IsInsideGridBounds(9, 9, 9, 9));
}

TEST_F(MatchSceneTest, GetArenaFallsBackToTheFirstArena) {
    EXPECT_EQ(gm->view.GetArena("match_3_1")->name, "match_3_1");
    EXPECT_EQ(gm->view.GetArena("no such arena"), SceneManager::Find("match_1_1"));
}

TEST_F(MatchSceneTest, RestartLaysTheBoardAfresh) {
    // A tick number other than the opening one makes sure that the restart really resets the turn.
    gm->Model().SetTickNumber(7);
    gm->Restart();
    EXPECT_EQ(gm->FixWalls().size(), 72u);
    EXPECT_EQ(gm->TurnNumber(), 0);
    EXPECT_EQ(gm->Pieces()[0]->Cell(), (Vector2Int{5, 1}));
    EXPECT_EQ(gm->Pieces()[1]->Cell(), (Vector2Int{5, 9}));
    EXPECT_EQ(gm->PlayerWallCount(), 0);
    EXPECT_EQ(gm->RivalWallCount(), 0);
}

TEST_F(MatchSceneTest, TheTurnedBoardKeepsCellsUnderTheirTiles) {
    gm->view.Rotate();
    EXPECT_EQ(SceneManager::Find("GameGo")->WorldRotation(), 180);
    EXPECT_EQ(gm->Pieces()[0]->gameObject().transform.localRotation, 180);
    // Cell (1, 9) is now shown at the bottom right, and the geometry follows the turned board.
    Vector3 topLeft = grid->GridToWorld(1, 9);
    // On the unturned board (1, 9) lies left of (9, 1) and above it, with y growing upwards; after
    // the half turn both comparisons are reversed.
    Vector3 bottomRight = grid->GridToWorld(9, 1);
    EXPECT_GT(topLeft.x, bottomRight.x);
    EXPECT_LT(topLeft.y, bottomRight.y);
    for (int x = 1; x <= 9; ++x)
        for (int y = 1; y <= 9; ++y)
            EXPECT_EQ(grid->WorldToGrid(grid->GridToWorld(x, y)), (Vector2Int{x, y}));
}

// The turn counter and its title stand centred over the sun every arena picture draws.
TEST_F(MatchSceneTest, TheTurnCounterStandsOverTheArenasSun) {
    for (SceneObject* arena : SceneManager::Find("MatchArenas")->children()) {
        SCOPED_TRACE(arena->name);
        std::ifstream in(std::string(PW_SOURCE_DIR) + "/assets/sprites/Arena_" + arena->name + ".svg");
        std::stringstream svg;
        svg << in.rdbuf();
        std::smatch sun;
        // The match results point into this string, so it has to be a named one that outlives
        // them.
        const std::string text = svg.str();
        const std::regex circle(R"re(<circle cx="([0-9.]+)")re");
        // The search takes the first circle whose tag starts with cx, so the sun has to come
        // before any other such circle in the picture. A picture that cannot be read gives empty
        // text and fails here too.
        ASSERT_TRUE(std::regex_search(text, sun, circle)) << "no sun drawn";
        const float sunX = std::stof(sun[1]);
        // The picture's x is compared with the world x without scaling, to within one unit.
        for (const char* label : {"TurnNumber", "TurnTitle"})
            EXPECT_NEAR(SceneManager::Find(label)->WorldPosition().x, sunX, 1) << label;
    }
}

}  // namespace
