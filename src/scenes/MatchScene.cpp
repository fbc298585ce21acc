#include "scenes/MatchScene.h"

#include "engine/Audio.h"
#include "robot/RobotManager.h"
#include "rules/GameManager.h"
#include "rules/GridNormal.h"
#include "rules/Piece.h"
#include "rules/views/Tile.h"
#include "rules/views/Wall.h"
#include "rules/views/WallPoint.h"
#include "rules/views/WallPointAnimation.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MatchScene {
namespace {

constexpr int kTileDepth = 1;
constexpr int kWallDepth = 8;
constexpr int kPieceDepth = 10;
constexpr int kWallPointDepth = 12;
constexpr int kUiDepth = 20;
constexpr float kWallThickness = 18;

Vector2 CellCentre(int col, int row) {
    return {kGridX + kGridSize * col - kGridSize / 2, kGridY + kGridSize * row - kGridSize / 2};
}

void BuildTiles(SceneObject& boardParent) {
    for (int k = 0; k < 81; ++k) {
        int col = k % 9 + 1, row = 9 - k / 9;
        auto& button = AddButton(boardParent, "Tile_" + std::to_string(col) + "_" + std::to_string(row),
                                 "Tile", CellCentre(col, row), {kGridSize - 6, kGridSize - 6}, kTileDepth);
        button.gameObject().GetComponent<BoxCollider>()->size = {kGridSize, kGridSize};
        button.gameObject().AddComponent<Views::GamePlay::Tile>();
    }
}

Piece& BuildPiece(SceneObject& parent, const std::string& name, Vector2 position, int goalRow,
                  const std::string& base) {
    Sprite& back = AddSprite(parent, name, base, position, {96, 96}, kPieceDepth);
    SceneObject& o = back.gameObject();
    o.AddComponent<BoxCollider>().size = {kGridSize, kGridSize};
    auto& piece = o.AddComponent<Piece>();
    piece._backSprite = &back;
    piece._picSprite = &AddSprite(o, "Pic", "", {}, {96, 96}, kPieceDepth + 1);
    piece._picSprite->gameObject().SetActive(false);
    piece._highLight = &AddSprite(o, "HighLight", "TurnMarker", {}, {112, 112}, kPieceDepth - 1).gameObject();
    piece._highLight->SetActive(false);
    piece.SetGoalIndex(goalRow);
    return piece;
}

Prefab WallTemplate(WallType type) {
    return [type](SceneObject& parent) -> SceneObject& {
        bool horizontal = type == WallType::HORIZONTAL;
        SceneObject& o = parent.AddChild(horizontal ? "HWall" : "VWall");
        auto& wall = o.AddComponent<Views::GamePlay::Wall>();
        wall.SetWallType(type);
        Vector2 size = horizontal ? Vector2{2 * kGridSize - 10, kWallThickness}
                                  : Vector2{kWallThickness, 2 * kGridSize - 10};
        wall._picSprite = &AddSprite(o, "Pic", "Wall-IDle", {}, size, kWallDepth);
        wall._pic = &wall._picSprite->gameObject();
        return o;
    };
}

// A wall point: a dot with a collider and four arrows previewing the wall in each direction.
// Arrow order under "Walls": right, up, down, left.
SceneObject& WallPointTemplate(SceneObject& parent) {
    Sprite& dot = AddSprite(parent, "WallPoint", "WallPoint", {}, {28, 28}, kWallPointDepth);
    SceneObject& o = dot.gameObject();
    o.AddComponent<BoxCollider>().size = {56, 56};
    auto& point = o.AddComponent<Views::GamePlay::WallPoint>();
    SceneObject& walls = Empty(o, "Walls");
    point._walls = &walls;
    struct Arrow {
        const char* name;
        Vector2 offset;
        float rotation;
    };
    const Arrow arrows[] = {{"Right", {kGridSize, 0}, 0},
                            {"Up", {0, kGridSize}, 90},
                            {"Down", {0, -kGridSize}, -90},
                            {"Left", {-kGridSize, 0}, 180}};
    for (const Arrow& a : arrows) {
        SceneObject& arrow = Empty(walls, a.name, a.offset);
        arrow.transform.localRotation = a.rotation;
        arrow.AddComponent<Animator>();
        arrow.AddComponent<Views::GamePlay::WallPointAnimation>();
        AddSprite(arrow, "Arrow", "WallArrow", {}, {2 * kGridSize - 10, kWallThickness}, 1);
    }
    walls.SetActive(false);
    return o;
}

void BuildOfflineUi(SceneObject& parent, GameManager& gm) {
    SceneObject& ui = Empty(parent, "OfflineUIGo", {}, false);
    gm._offlineUIGo = &ui;
    auto wallButton = [&](const char* name, const char* labelName, Vector2 at) {
        auto& button = AddTextButton(ui, name, labelName, "ui_add_wall", at, {400, 120}, kUiDepth);
        Label* label = button.gameObject().Find(labelName)->GetComponent<Label>();
        button.onClick.push_back([&gm, label] { gm.ShowWallPoints(label); });
        return label;
    };
    gm._playerWallLabelOffline = wallButton("PlayerWallButtonOffline", "PlayerWallLabelOffline", {300, 300});
    gm._playerWallCountOffline =
        &AddLabel(ui, "PlayerWallCountOffline", "", {800, 300}, {400, 100}, 44, kUiDepth);
    gm._rivalWallLabelOffline = wallButton("RivalWallButtonOffline", "RivalWallLabelOffline", {780, 1620});
    gm._rivalWallCountOffline =
        &AddLabel(ui, "RivalWallCountOffline", "", {280, 1620}, {400, 100}, 44, kUiDepth);
}

void BuildOnlineUi(SceneObject& parent, GameManager& gm) {
    SceneObject& ui = Empty(parent, "OnlineUIGo", {}, false);
    gm._onlineUIGo = &ui;
    gm._playerWallLabel = &AddLabel(ui, "PlayerWallLabel", "", {800, 300}, {400, 100}, 44, kUiDepth);
    gm._rivalWallLabel = &AddLabel(ui, "RivalWallLabel", "", {280, 1620}, {400, 100}, 44, kUiDepth);
}

}  // namespace

const std::vector<std::string>& ArenaNames() {
    static const std::vector<std::string> names = {"match_1_1", "match_2_1", "match_3_1", "match_4_1",
                                                   "friend"};
    return names;
}

GameManager& Build(SceneObject& matchGo) {
    SceneObject& controller = Empty(matchGo, "GameManager");
    auto& gm = controller.AddComponent<GameManager>();

    gm._cam1Transform = &Empty(matchGo, "Cam1Transform");
    gm._cam2Transform = &Empty(matchGo, "Cam2Transform", {1080, 1920});
    gm._cam2Transform->transform.localRotation = 180;

    SceneObject& gameGo = Empty(matchGo, "GameGo");
    gm._gameGo = &gameGo;

    SceneObject& arenas = Empty(gameGo, "MatchArenas");
    for (const auto& name : ArenaNames()) {
        Sprite& backdrop = AddSprite(arenas, name, "Arena_" + name, {540, 960}, {1080, 1920}, -10);
        backdrop.gameObject().SetActive(false);
        gm._matchArenas.push_back(&backdrop.gameObject());
    }
    AddSprite(gameGo, "BoardFrame", "BoardFrame", {540, kGridY + 9 * kGridSize / 2},
              {9 * kGridSize + 30, 9 * kGridSize + 30}, 0);

    SceneObject& grid = Empty(gameGo, "Grid", {kGridX, kGridY});
    auto& gridNormal = grid.AddComponent<GridNormal>();
    gridNormal.gridSize = kGridSize;

    gm._boardParent = &Empty(gameGo, "BoardParent");
    BuildTiles(*gm._boardParent);
    gm._fixWallParent = &Empty(gameGo, "FixWallParent");
    gm._wallPointParent = &Empty(gameGo, "WallPointParent");
    gm._pieceParent = &Empty(gameGo, "PieceParent");
    BuildPiece(*gm._pieceParent, "Piece0", CellCentre(5, 1), 9, "Free_blue");
    BuildPiece(*gm._pieceParent, "Piece1", CellCentre(5, 9), 1, "Free_red");
    gm._hWall = WallTemplate(WallType::HORIZONTAL);
    gm._vWall = WallTemplate(WallType::VERTICAL);
    gm._wallPoint = WallPointTemplate;

    BuildOfflineUi(matchGo, gm);
    BuildOnlineUi(matchGo, gm);

    Sprite& lock = AddSprite(matchGo, "LockGo", "Lock", {540, kGridY + 9 * kGridSize / 2},
                             {9 * kGridSize, 9 * kGridSize}, kWallPointDepth + 2, {0, 0, 0, 0.35f});
    lock.gameObject().AddComponent<BoxCollider>().size = lock.size;
    lock.gameObject().SetActive(false);
    gm._lockGo = &lock.gameObject();

    SceneObject& mechanic = Empty(matchGo, "MechanicAudioSource");
    gm._mechanicAudioSource = &mechanic.AddComponent<AudioSource>();
    SceneObject& music = Empty(matchGo, "Music");
    auto& musicSource = music.AddComponent<AudioSource>();
    musicSource.clip = "match_music";
    musicSource.mixerGroup = "music";
    musicSource.loop = true;
    musicSource.playOnEnable = true;
    gm._music = &music;
    // Switched on by the online set-up when the rival is a computer; it plays the rival's side.
    gm._robotManager = &Empty(matchGo, "RobotManager", {}, false);
    gm._robotManager->AddComponent<RobotManager>();
    return gm;
}

}  // namespace MatchScene
