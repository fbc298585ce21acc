#pragma once
// A small match scene built in code: the board grid, 81 tiles, two pawns, the wall and wall-point
// templates, the offline wall buttons, the match screen with its end panel, the scene switcher and the
// dialog box. Tests drive it with stepped frames and pointer input, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Widgets.h"
#include "match/EndMatchOk.h"
#include "match/EndmatchManager.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/GridNormal.h"
#include "match/MatchUIManager.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/Wall.h"
#include "match/views/WallPoint.h"
#include "match/views/WallPointAnimation.h"
#include "net/GameConstant.h"
#include "net/models/User.h"
#include "rules/Placement.h"

inline void PrintTo(const Vector2Int& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

namespace MatchTest {

using Views::GamePlay::Tile;
using Views::GamePlay::WallPoint;
using Arrow = Rules::WallArrow;
inline constexpr WallType H = WallType::HORIZONTAL;
inline constexpr WallType V = WallType::VERTICAL;

struct W {
    WallType type;
    int x, y;
};

class MatchFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1 / 60.f;
    static constexpr float kCell = 100;
    static constexpr Vector2 kBoardOrigin{90, 500};

    void SetUp() override {
        Reset();
        GameConstant::OfflineMode = false;
        GameConstant::Matches.clear();
        GameConstant::MatchName.clear();
        GameConstant::Assets.clear();
        Models::User user;
        user.name = "Sara";
        user.deviceId = "device-1";
        Models::User::SetInstance(user);
        Application::quitRequested = false;
        Application::openUrlHandler = nullptr;
        SceneManager::Register(GameSceneManager::kMainScene, [this](SceneObject& root) { mainLoads++; });
        SceneManager::Register("Preload", [this](SceneObject& root) { preloadLoads++; });
        Build();
    }

    void TearDown() override {
        Reset();
        Application::openUrlHandler = nullptr;
    }

    // Builds the scene; the match part starts switched off, like the menu-first main scene.
    void Build() {
        SceneObject& root = SceneManager::Root();
        dialog = &BuildDialogBox(root);
        menuGo = &root.AddChild("MainGo");
        matchGo = &root.AddChild("MatchGo");
        matchGo->SetActive(false);
        BuildBoard(*matchGo);
        matchUIGo = &root.AddChild("MatchUIGo");
        matchUIGo->SetActive(false);
        BuildMatchUI(*matchUIGo);
        SceneObject& scenesGo = root.AddChild("GameSceneManager");
        scenes = &scenesGo.AddComponent<GameSceneManager>();
        scenes->_mainGo = menuGo;
        scenes->_matchGo = matchGo;
        scenes->_matchUIGo = matchUIGo;
    }

    // Opens the match part and runs the first frame, whose start routine sets the match up.
    void StartMatch() {
        scenes->LoadMatch(setup);
        Step();
    }

    void BuildBoard(SceneObject& match) {
        SceneObject& gameGo = match.AddChild("GameGo");
        SceneObject& gridGo = gameGo.AddChild("Grid");
        gridGo.SetActive(false);
        gridGo.transform.localPosition = kBoardOrigin;
        grid = &gridGo.AddComponent<GridNormal>();
        grid->gridSize = kCell;
        gridGo.SetActive(true);

        SceneObject& gmGo = match.AddChild("GameManager");
        gm = &gmGo.AddComponent<GameManager>();
        gm->view._gameGo = &gameGo;
        gm->view._boardParent = &gridGo.AddChild("BoardParent");
        for (int k = 0; k < 81; ++k) {
            SceneObject& t = gm->view._boardParent->AddChild("Tile");
            auto& s = t.AddComponent<Sprite>();
            s.size = {kCell, kCell};
            s.depth = 1;
            t.AddComponent<BoxCollider>().size = {kCell, kCell};
            t.AddComponent<Button>();
            t.AddComponent<Tile>();
        }
        gm->view._pieceParent = &gridGo.AddChild("PieceParent");
        for (int i = 0; i < 2; ++i) {
            SceneObject& p = gm->view._pieceParent->AddChild("Piece" + std::to_string(i));
            auto& s = p.AddComponent<Sprite>();
            s.size = {80, 80};
            s.depth = 3;
            p.AddComponent<BoxCollider>().size = {80, 80};
            auto& piece = p.AddComponent<Piece>();
            piece._picSprite = &p.AddChild("Pic").AddComponent<Sprite>();
            piece._backSprite = &p.AddChild("Back").AddComponent<Sprite>();
            piece._highLight = &p.AddChild("HighLight");
            p.SetWorldPosition(grid->GridToWorld(5, i == 0 ? 1 : 9));
            pieces.push_back(&piece);
        }
        gm->view._wallPointParent = &gridGo.AddChild("WallPointParent");
        gm->view._fixWallParent = &gridGo.AddChild("FixWallParent");
        auto wallTemplate = [](const std::string& name) {
            return [name](SceneObject& parent) -> SceneObject& {
                SceneObject& o = parent.AddChild(name);
                auto& wall = o.AddComponent<Views::GamePlay::Wall>();
                SceneObject& pic = o.AddChild("Pic");
                wall._pic = &pic;
                wall._picSprite = &pic.AddComponent<Sprite>();
                return o;
            };
        };
        gm->view._hWall = wallTemplate("HWall");
        gm->view._vWall = wallTemplate("VWall");
        gm->view._wallPoint = [](SceneObject& parent) -> SceneObject& {
            SceneObject& o = parent.AddChild("WallPoint");
            auto& dot = o.AddComponent<Sprite>();
            dot.size = {40, 40};
            dot.depth = 5;
            o.AddComponent<BoxCollider>().size = {40, 40};
            o.AddComponent<WallPoint>();
            SceneObject& walls = o.AddChild("Walls");
            for (const char* name : {"Right", "Up", "Down", "Left"}) {
                SceneObject& arrow = walls.AddChild(name);
                arrow.AddComponent<Views::GamePlay::WallPointAnimation>();
                arrow.AddComponent<Animator>();
                arrow.AddChild("Pic").AddComponent<Sprite>().depth = 1;
            }
            walls.SetActive(false);
            return o;
        };

        SceneObject& arena = match.AddChild("Arenas");
        for (const char* name : {"match_1_1", "match_2_1"}) {
            SceneObject& a = arena.AddChild(name);
            a.SetActive(false);
            gm->view._matchArenas.push_back(&a);
        }
        gm->view._offlineUIGo = &match.AddChild("OfflineUIGo");
        gm->view._offlineUIGo->SetActive(false);
        gm->view._onlineUIGo = &match.AddChild("OnlineUIGo");
        gm->view._playerWallCountOffline =
            &gm->view._offlineUIGo->AddChild("PlayerWallCountOffline").AddComponent<Label>();
        gm->view._rivalWallCountOffline =
            &gm->view._offlineUIGo->AddChild("RivalWallCountOffline").AddComponent<Label>();
        gm->view._playerWallLabelOffline = &WallButton(*gm->view._offlineUIGo, "PlayerWallButton",
                                                       "PlayerWallLabelOffline", kPlayerWallButtonAt);
        gm->view._rivalWallLabelOffline = &WallButton(*gm->view._offlineUIGo, "RivalWallButton",
                                                      "RivalWallLabelOffline", kRivalWallButtonAt);
        gm->view._addWallLabel = nullptr;
        gm->view._playerWallLabel = &gm->view._onlineUIGo->AddChild("PlayerWallLabel").AddComponent<Label>();
        gm->view._rivalWallLabel = &gm->view._onlineUIGo->AddChild("RivalWallLabel").AddComponent<Label>();
        onlineAddWallLabel =
            &WallButton(*gm->view._onlineUIGo, "AddWallButton", "AddWallLabel", kOnlineWallButtonAt);
        gm->turns._lockGo = &match.AddChild("LockGo");
        gm->turns._lockGo->SetActive(false);
        SceneObject& audio = match.AddChild("MechanicAudioSource");
        gm->view._mechanicAudioSource = &audio.AddComponent<AudioSource>();
        gm->_music = &match.AddChild("Music");
        gm->_robotManager = &match.AddChild("RobotManager");
        gm->_robotManager->SetActive(false);
    }

    Label& WallButton(SceneObject& parent, const std::string& name, const std::string& labelName,
                      Vector2 at) {
        SceneObject& b = parent.AddChild(name);
        b.transform.localPosition = at;
        auto& s = b.AddComponent<Sprite>();
        s.size = {200, 100};
        s.depth = 2;
        b.AddComponent<BoxCollider>().size = {200, 100};
        auto& button = b.AddComponent<Button>();
        auto& label = b.AddChild(labelName).AddComponent<Label>();
        label.SetKey("ui_add_wall");
        button.onClick.push_back([this, &label] { gm->view.ShowWallPoints(&label); });
        return label;
    }

    void BuildMatchUI(SceneObject& ui) {
        ui_ = &ui.AddComponent<MatchUIManager>();
        ui_->_playerAnimator = &ui.AddChild("PlayerAnimator").AddComponent<Animator>();
        ui_->_rivalAnimator = &ui.AddChild("RivalAnimator").AddComponent<Animator>();
        ui_->_playerName = &ui.AddChild("PlayerName").AddComponent<Label>();
        ui_->_rivalName = &ui.AddChild("RivalName").AddComponent<Label>();
        ui_->_turnNumber = &ui.AddChild("TurnNumber").AddComponent<Label>();
        ui_->_playerProgressBar = &ui.AddChild("PlayerProgressBar").AddComponent<ProgressBar>();
        ui_->_rivalProgressBar = &ui.AddChild("RivalProgressBar").AddComponent<ProgressBar>();
        ui_->_replayGo = &ui.AddChild("ReplayGo");
        ui_->_replayGo->SetActive(false);
        ui_->_addWallGo = &ui.AddChild("AddWallGo");
        ui_->_chatButtonGo = &ui.AddChild("ChatButton");
        ui_->_timeUpGo = &ui.AddChild("TimeUpGo");
        ui_->_timeUpGo->AddComponent<Label>();
        ui_->_timeUpGo->SetActive(false);
        ui_->_endReplay = &ui.AddChild("EndReplay");
        ui_->_endReplayWinner = &ui_->_endReplay->AddChild("EndReplayWinner").AddComponent<Label>();
        ui_->_endReplayHow = &ui_->_endReplay->AddChild("EndReplayHow").AddComponent<Label>();
        ui_->_endReplay->SetActive(false);
        ui_->_replaySurrenderGo = &ui.AddChild("ReplaySurrenderGo");
        ui_->_replaySurrenderGo->AddComponent<Label>();
        ui_->_replaySurrenderGo->SetActive(false);
        ui_->_surrenderGo = &ui.AddChild("SurrenderButton");
        ui_->_surrenderGo->SetActive(false);
        SceneObject& panel = ui.AddChild("EndmatchManager");
        end = &panel.AddComponent<EndmatchManager>();
        for (auto [field, name] : {std::pair{&end->_winGo, "WinGo"},
                                   {&end->_loseGo, "LoseGo"},
                                   {&end->_onlineInfo, "OnlineInfo"},
                                   {&end->_offlineWinGo, "OfflineWinGo"},
                                   {&end->_offlineLoseGo, "OfflineLoseGo"}})
            *field = &panel.AddChild(name);
        end->_xpLabel = &end->_onlineInfo->AddChild("XpLabel").AddComponent<Label>();
        end->_coinLebel = &end->_onlineInfo->AddChild("CoinLebel").AddComponent<Label>();
        SceneObject& ok = panel.AddChild("EndMatchOk");
        ok.AddComponent<Sprite>().depth = 50;
        ok.AddComponent<BoxCollider>().SetEnabled(false);
        ok.AddComponent<Button>().onClick.push_back([this] { scenes->LoadMain(); });
        ok.AddComponent<EndMatchOk>();
        endOk = &ok;
        panel.SetActive(false);
        ui_->_endmatchManager = end;
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) SceneManager::Frame(kDt);
    }
    static void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

    static void Tap(Vector2 p) {
        Input::PointerDown(p);
        Input::PointerUp(p);
    }
    void TapCell(int x, int y) const { Tap(grid->GridToWorld(x, y).xy()); }
    // Presses the wall point at the corner, drags `distance` world units toward the arrow (in the board's
    // own frame as drawn unturned), a frame in between, and releases.
    void DragWall(Vector2Int corner, Arrow arrow, float distance = 70) const {
        Vector2 from = grid->NodeToWorld(corner).xy();
        Vector2Int d = Rules::ArrowDelta(arrow);
        Vector2 to = from + Vector2{static_cast<float>(d.x), static_cast<float>(d.y)} * distance;
        Input::PointerDown(from);
        Step();
        Input::PointerMove(to);
        Step();
        Input::PointerUp(to);
        Step();
    }
    // Presses the add-wall button of the side whose turn it is (offline).
    void PressWallButton() const {
        Tap(gm->TurnNumber() % 2 == 0 ? kPlayerWallButtonAt : kRivalWallButtonAt);
    }

    // The turn as the counter gives it, announced.
    void SetTurn(int tickNumber) const {
        gm->Model().SetTickNumber(tickNumber);
        gm->ChangeTurn();
    }

    // The board between tests: puts pawns and walls where a case wants them, without moves.
    void Place(Vector2Int pawn0, Vector2Int pawn1, std::initializer_list<W> walls = {}) {
        gm->Board().SetPawn(0, pawn0);
        gm->Board().SetPawn(1, pawn1);
        pieces[0]->SetCell(pawn0);
        pieces[1]->SetCell(pawn1);
        for (const W& w : walls) gm->Board().AddWall(Models::Wall{{w.x, w.y}, w.type, "Wall-IDle"});
    }

    WallPoint* PointAt(Vector2Int corner) const {
        for (WallPoint* p : gm->view.WallPoints())
            if (p->Cell() == corner) return p;
        return nullptr;
    }
    std::vector<Vector2Int> Offered() const {
        std::vector<Vector2Int> cells;
        for (Tile* t : gm->view.AvailableTiles()) cells.push_back(t->Cell);
        return cells;
    }
    size_t PlacedWalls() const { return gm->FixWalls().size() - 72; }

    static constexpr Vector2 kPlayerWallButtonAt{300, 250};
    static constexpr Vector2 kRivalWallButtonAt{780, 1700};
    static constexpr Vector2 kOnlineWallButtonAt{540, 250};

    // The match that StartMatch opens.
    MatchSetup setup;
    DialogBox* dialog = nullptr;
    SceneObject* menuGo = nullptr;
    SceneObject* matchGo = nullptr;
    SceneObject* matchUIGo = nullptr;
    SceneObject* endOk = nullptr;
    GameSceneManager* scenes = nullptr;
    GridNormal* grid = nullptr;
    GameManager* gm = nullptr;
    MatchUIManager* ui_ = nullptr;
    EndmatchManager* end = nullptr;
    Label* onlineAddWallLabel = nullptr;
    std::vector<Piece*> pieces;
    int mainLoads = 0;
    int preloadLoads = 0;

  private:
    static void Reset() {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::OpenInMemory();
        Dispatcher::BindMainThread();
    }
};

}  // namespace MatchTest
