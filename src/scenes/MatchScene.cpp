/*
 * Builds the match half of the scene: the board with its tiles and pieces, the factories for walls
 * and wall points, and the screens on top. The board comes first because the screen builders take
 * its game manager. BuildSwitch is a separate earlier step, so that the switch can already be in
 * the services when Build binds it to the finished match.
 */
#include "scenes/MatchScene.h"

#include "engine/Audio.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/GridNormal.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/Wall.h"
#include "match/views/WallPoint.h"
#include "match/views/WallPointAnimation.h"
#include "robot/RobotManager.h"
#include "scenes/MatchScreen.h"
#include "scenes/OnlineMatchScreen.h"

namespace MatchScene {
namespace {

// Columns and rows count from 1, so half a cell is taken back to reach the centre: column 1 lies
// half a cell from kGridX, column 9 eight and a half cells from it.
Vector2 CellCentre(int col, int row) {
    return {kGridX + kGridSize * col - kGridSize / 2, kGridY + kGridSize * row - kGridSize / 2};
}

// The board's cells stand where the grid puts them, so only their look comes from the file.
void BuildTiles(SceneObject& boardParent) {
    UiScreen::Template("templates/Tile.json");
    for (int k = 0; k < 81; ++k) {
        // Tiles run left to right from the top row down: k = 0 gives column 1, row 9; k = 9 gives
        // column 1, row 8; k = 80 gives column 9, row 1.
        int col = k % 9 + 1, row = 9 - k / 9;
        UiScreen tile = UiScreen::Clone(boardParent, "templates/Tile.json");
        tile.root().name = "Tile_" + std::to_string(col) + "_" + std::to_string(row);
        tile.root().transform.localPosition = CellCentre(col, row);
        tile.Add<Views::GamePlay::Tile>("");
    }
}

void AddPiece(const UiScreen& board, const std::string& path, GameManager& gm, GridNormal& grid) {
    // Binding through a screen rooted at the piece's own object lets the same Bind serve both
    // pieces.
    board.Add<Piece>(path, gm, grid).Bind(UiScreen(board.Object(path), board.file()));
}

Prefab WallTemplate(WallType type, GridNormal& grid) {
    const std::string file = type == WallType::HORIZONTAL ? "templates/HWall.json" : "templates/VWall.json";
    UiScreen::Template(file);
    // The file name is copied into the lambda, since the local string ends with this call. The
    // grid is held by reference and must outlive the prefab.
    return [type, file, &grid](SceneObject& parent) -> SceneObject& {
        UiScreen wall = UiScreen::Clone(parent, file);
        wall.Add<Views::GamePlay::Wall>("", grid).Bind(wall, type);
        return wall.root();
    };
}

Prefab WallPointTemplate(GameManager& gm, GridNormal& grid) {
    UiScreen::Template("templates/WallPoint.json");
    return [&gm, &grid](SceneObject& parent) -> SceneObject& {
        UiScreen point = UiScreen::Clone(parent, "templates/WallPoint.json");
        for (const char* arrow : {"Walls/Right", "Walls/Up", "Walls/Down", "Walls/Left"}) {
            point.Add<Animator>(arrow);
            point.Add<Views::GamePlay::WallPointAnimation>(arrow);
        }
        point.Add<Views::GamePlay::WallPoint>("", gm, grid).Bind(point);
        // The arrows' animations are set up while shown; the previews then wait hidden.
        point.Object("Walls").SetActive(false);
        return point.root();
    };
}

GameManager& BuildBoard(const UiScreen& board, const UiScreen& screen, const Services& services) {
    auto& gm = board.Add<GameManager>("GameManager", services);
    auto& grid = board.Add<GridNormal>("GameGo/Grid");
    // Set before the pieces and wall factories receive the grid, so they are never handed one
    // without its cell size.
    grid.gridSize = kGridSize;
    BuildTiles(board.Object("GameGo/BoardParent"));
    AddPiece(board, "GameGo/PieceParent/Piece0", gm, grid);
    AddPiece(board, "GameGo/PieceParent/Piece1", gm, grid);
    board.Add<AudioSource>("MechanicAudioSource");
    auto& music = board.Add<AudioSource>("Music");
    music.clip = "match_music";
    music.mixerGroup = "music";
    music.loop = true;
    music.playOnEnable = true;
    // Switched on by the online set-up when the rival is a computer; it plays the rival's side.
    board.Add<RobotManager>("RobotManager", gm);
    // Creating and binding the manager are separate steps because each needs the other: the pieces
    // and the wall point factory take `gm`, and Bind takes the factories.
    gm.Bind(board, screen,
            {WallTemplate(WallType::HORIZONTAL, grid), WallTemplate(WallType::VERTICAL, grid),
             WallPointTemplate(gm, grid)});
    return gm;
}

}  // namespace

GameSceneManager& BuildSwitch(const UiScreen& main) {
    return main.Add<GameSceneManager>("GameSceneManager");
}

void Build(const UiScreen& main, const Services& services) {
    const UiScreen board = UiScreen::LoadInto(main.Object("MatchGo"), "MatchGo.json");
    const UiScreen screen = UiScreen::LoadInto(main.Object("MatchUIGo"), "MatchUIGo.json");
    GameManager& gm = BuildBoard(board, screen, services);
    // Loaded once, ahead of both screen builders, because they share this chat.
    const UiScreen chat = OnlineMatchScreen::LoadChat(board);
    MatchScreen::Build(screen, chat, gm, services);
    OnlineMatchScreen::Build(screen, chat, gm, services);
    // Requires `services.scenes` to hold the switch from BuildSwitch. It comes last, when the
    // manager it receives is bound and both screens are built.
    services.scenes->Bind(main, gm, services.dialog);
}

}  // namespace MatchScene
