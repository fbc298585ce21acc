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

namespace MatchScene {
namespace {

Vector2 CellCentre(int col, int row) {
    return {kGridX + kGridSize * col - kGridSize / 2, kGridY + kGridSize * row - kGridSize / 2};
}

// The board's cells stand where the grid puts them, so only their look comes from the file.
void BuildTiles(SceneObject& boardParent) {
    UiScreen::Template("templates/Tile.json");
    for (int k = 0; k < 81; ++k) {
        int col = k % 9 + 1, row = 9 - k / 9;
        UiScreen tile = UiScreen::Clone(boardParent, "templates/Tile.json");
        tile.root().name = "Tile_" + std::to_string(col) + "_" + std::to_string(row);
        tile.root().transform.localPosition = CellCentre(col, row);
        tile.Add<Views::GamePlay::Tile>("");
    }
}

void WirePiece(const UiScreen& match, const std::string& path) {
    auto& piece = match.Add<Piece>(path);
    piece._backSprite = &match.Get<Sprite>(path);
    piece._picSprite = &match.Get<Sprite>(path + "/Pic");
    piece._highLight = &match.Object(path + "/HighLight");
}

Prefab WallTemplate(WallType type) {
    const std::string file = type == WallType::HORIZONTAL ? "templates/HWall.json" : "templates/VWall.json";
    UiScreen::Template(file);
    return [type, file](SceneObject& parent) -> SceneObject& {
        UiScreen wall = UiScreen::Clone(parent, file);
        auto& view = wall.Add<Views::GamePlay::Wall>("");
        view.SetWallType(type);
        view._picSprite = &wall.Get<Sprite>("Pic");
        view._pic = &view._picSprite->gameObject();
        return wall.root();
    };
}

// A wall point: a dot with a collider and four arrows previewing the wall in each direction. Each arrow
// is also a button over the wall it shows: a tap on it places that wall, as a drag toward it would.
// Arrow order under "Walls": right, up, down, left.
SceneObject& WallPointTemplate(SceneObject& parent) {
    UiScreen dot = UiScreen::Clone(parent, "templates/WallPoint.json");
    auto& point = dot.Add<Views::GamePlay::WallPoint>("");
    SceneObject& walls = dot.Object("Walls");
    point._walls = &walls;
    for (const char* arrow : {"Walls/Right", "Walls/Up", "Walls/Down", "Walls/Left"}) {
        dot.Add<Animator>(arrow);
        dot.Add<Views::GamePlay::WallPointAnimation>(arrow);
    }
    dot.OnClick("Walls/Right", [&point] { point.AddRightWall(); });
    dot.OnClick("Walls/Up", [&point] { point.AddUpWall(); });
    dot.OnClick("Walls/Down", [&point] { point.AddDownWall(); });
    dot.OnClick("Walls/Left", [&point] { point.AddLeftWall(); });
    // The arrows' animations are set up while shown; the previews then wait hidden.
    walls.SetActive(false);
    return dot.root();
}

void WireOfflineUi(const UiScreen& match, GameManager& gm) {
    gm.view._offlineUIGo = &match.Object("OfflineUIGo");
    auto wallButton = [&](const std::string& button, const std::string& label) {
        Label* text = &match.Get<Label>("OfflineUIGo/" + button + "/" + label);
        match.OnClick("OfflineUIGo/" + button, [&gm, text] { gm.view.ShowWallPoints(text); });
        return text;
    };
    gm.view._playerWallLabelOffline = wallButton("PlayerWallButtonOffline", "PlayerWallLabelOffline");
    gm.view._playerWallCountOffline = &match.Get<Label>("OfflineUIGo/PlayerWallCountOffline");
    gm.view._rivalWallLabelOffline = wallButton("RivalWallButtonOffline", "RivalWallLabelOffline");
    gm.view._rivalWallCountOffline = &match.Get<Label>("OfflineUIGo/RivalWallCountOffline");
    // Asks what the back key asks.
    match.OnClick("OfflineUIGo/SurrenderButtonOffline", [] {
        if (auto* scenes = GameSceneManager::Instance()) scenes->CloseGame();
    });
}

}  // namespace

const std::vector<std::string>& ArenaNames() {
    static const std::vector<std::string> names = {"match_1_1", "match_2_1", "match_3_1", "match_4_1",
                                                   "friend"};
    return names;
}

GameManager& Build(SceneObject& matchGo) {
    UiScreen match = UiScreen::LoadInto(matchGo, "MatchGo.json");
    auto& gm = match.Add<GameManager>("GameManager");
    gm.view._cam1Transform = &match.Object("Cam1Transform");
    gm.view._cam2Transform = &match.Object("Cam2Transform");
    gm.view._gameGo = &match.Object("GameGo");
    for (const auto& name : ArenaNames())
        gm.view._matchArenas.push_back(&match.Object("GameGo/MatchArenas/" + name));

    match.Add<GridNormal>("GameGo/Grid").gridSize = kGridSize;
    gm.view._boardParent = &match.Object("GameGo/BoardParent");
    BuildTiles(*gm.view._boardParent);
    gm.view._fixWallParent = &match.Object("GameGo/FixWallParent");
    gm.view._wallPointParent = &match.Object("GameGo/WallPointParent");
    gm.view._pieceParent = &match.Object("GameGo/PieceParent");
    WirePiece(match, "GameGo/PieceParent/Piece0");
    WirePiece(match, "GameGo/PieceParent/Piece1");
    gm.view._hWall = WallTemplate(WallType::HORIZONTAL);
    gm.view._vWall = WallTemplate(WallType::VERTICAL);
    UiScreen::Template("templates/WallPoint.json");
    gm.view._wallPoint = WallPointTemplate;

    WireOfflineUi(match, gm);
    gm.view._onlineUIGo = &match.Object("OnlineUIGo");
    gm.view._playerWallLabel = &match.Get<Label>("OnlineUIGo/PlayerWallLabel");
    gm.view._rivalWallLabel = &match.Get<Label>("OnlineUIGo/RivalWallLabel");
    gm.turns._lockGo = &match.Object("LockGo");

    gm.view._mechanicAudioSource = &match.Add<AudioSource>("MechanicAudioSource");
    auto& musicSource = match.Add<AudioSource>("Music");
    musicSource.clip = "match_music";
    musicSource.mixerGroup = "music";
    musicSource.loop = true;
    musicSource.playOnEnable = true;
    gm._music = &musicSource.gameObject();
    // Switched on by the online set-up when the rival is a computer; it plays the rival's side.
    gm._robotManager = &match.Object("RobotManager");
    match.Add<RobotManager>("RobotManager");
    return gm;
}

}  // namespace MatchScene
