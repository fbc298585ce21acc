#pragma once
// The match part of the scene "Main", built from its screen files by the program's own composition
// (MatchScene::Build): the board, its tiles, pawns and templates, the offline and online buttons, the
// match screen with its end panel, the scene switcher and the dialog box. Tests drive it with stepped
// frames and pointer input, as a player would, and find the widgets they look at by their paths.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "avatar/AvatarModel.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UiScreen.h"
#include "engine/Widgets.h"
#include "match/EndMatchOk.h"
#include "match/EndmatchManager.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/GridNormal.h"
#include "match/MatchUIManager.h"
#include "match/OnChatObject.h"
#include "match/Piece.h"
#include "match/views/Tile.h"
#include "match/views/Wall.h"
#include "match/views/WallPoint.h"
#include "match/views/WallPointAnimation.h"
#include "net/GameConstant.h"
#include "net/models/User.h"
#include "rules/Placement.h"
#include "scenes/MainScene.h"
#include "scenes/MatchScene.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it stays outside MatchTest. A failed
// comparison then prints a cell as (5, 8) instead of raw bytes. It is inline because several test
// files include this header.
inline void PrintTo(const Vector2Int& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

namespace MatchTest {

using Views::GamePlay::Tile;
using Views::GamePlay::WallPoint;
using Arrow = Rules::WallArrow;
inline constexpr WallType H = WallType::HORIZONTAL;
inline constexpr WallType V = WallType::VERTICAL;

// A wall as case tables write it, for example {H, 5, 4}. Place hands x and y to the board
// unchanged, so they are the board's own wall coordinates.
struct W {
    WallType type;
    int x, y;
};

class MatchFixture : public ::testing::Test {
  protected:
    static constexpr float kDt = 1 / 60.f;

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
        // The screen files' own kinds; the scenes a match leaves for are only counted.
        Scenes::RegisterAll();
        SceneManager::Register(GameSceneManager::kMainScene, [this](SceneObject&) { mainLoads++; });
        SceneManager::Register("Preload", [this](SceneObject&) { preloadLoads++; });
        Build();
    }

    void TearDown() override {
        Reset();
        Application::openUrlHandler = nullptr;
    }

    // Builds the scene as the scene "Main" does, without its menus; the match part starts switched off.
    void Build() {
        SceneObject& root = SceneManager::Root();
        const UiScreen main = UiScreen::LoadInto(root, "Main.json");
        Services services;
        dialog = services.dialog = &BuildDialogBox(root);
        scenes = services.scenes = &MatchScene::BuildSwitch(main);
        AddServices(services);
        MatchScene::Build(main, services);
        const UiScreen board(main.Object("MatchGo"), "MatchGo.json");
        const UiScreen screen(main.Object("MatchUIGo"), "MatchUIGo.json");
        menuGo = &main.Object("MainGo");
        matchGo = &board.root();
        matchUIGo = &screen.root();

        gm = &board.Get<GameManager>("GameManager");
        grid = &board.Get<GridNormal>("GameGo/Grid");
        gameGo = &board.Object("GameGo");
        fixWallParent = &board.Object("GameGo/FixWallParent");
        pieces = {&board.Get<Piece>("GameGo/PieceParent/Piece0"),
                  &board.Get<Piece>("GameGo/PieceParent/Piece1")};
        offlineUIGo = &board.Object("OfflineUIGo");
        onlineUIGo = &board.Object("OnlineUIGo");
        playerWallLabelOffline =
            &board.Get<Label>("OfflineUIGo/PlayerWallButtonOffline/PlayerWallLabelOffline");
        rivalWallLabelOffline = &board.Get<Label>("OfflineUIGo/RivalWallButtonOffline/RivalWallLabelOffline");
        playerWallCountOffline = &board.Get<Label>("OfflineUIGo/PlayerWallCountOffline");
        rivalWallCountOffline = &board.Get<Label>("OfflineUIGo/RivalWallCountOffline");
        playerWallLabel = &board.Get<Label>("OnlineUIGo/PlayerWallLabel");
        rivalWallLabel = &board.Get<Label>("OnlineUIGo/RivalWallLabel");
        lockGo = &board.Object("LockGo");
        mechanicAudio = &board.Get<AudioSource>("MechanicAudioSource");
        musicGo = &board.Object("Music");
        robotManagerGo = &board.Object("RobotManager");

        ui_ = &screen.Get<MatchUIManager>("");
        end = &screen.Get<EndmatchManager>("EndmatchManager");
        endOk = &screen.Object("EndmatchManager/EndMatchOk");
        onlineAddWallLabel = &screen.Get<Label>("AddWallGo/AddWallLabel");
        playerName = &screen.Get<Label>("PlayerAnimator/PlayerName");
        rivalName = &screen.Get<Label>("RivalAnimator/RivalName");
        turnNumber = &screen.Get<Label>("TurnNumber");
        playerAnimator = &screen.Get<Animator>("PlayerAnimator");
        rivalAnimator = &screen.Get<Animator>("RivalAnimator");
        playerProgressBar = &screen.Get<ProgressBar>("PlayerProgressBar");
        rivalProgressBar = &screen.Get<ProgressBar>("RivalProgressBar");
        playerOneAvatar = &screen.Get<AvatarModel>("PlayerOneAvatar");
        playerTwoAvatar = &screen.Get<AvatarModel>("PlayerTwoAvatar");
        addWallGo = &screen.Object("AddWallGo");
        surrenderGo = &screen.Object("SurrenderButton");
        replayGo = &screen.Object("ReplayGo");
        endReplay = &screen.Object("EndReplay");
        endReplayWinner = &screen.Get<Label>("EndReplay/EndReplayWinner");
        endReplayHow = &screen.Get<Label>("EndReplay/EndReplayHow");
        replaySurrenderGo = &screen.Object("ReplaySurrenderGo");
        timeUpGo = &screen.Object("TimeUpGo");
        chatButtonGo = &UiScreen(*onlineUIGo, "OnlineChat.json").Object("ChatButton");
        const UiScreen bubbles(*matchUIGo, "ChatBubbles.json");
        playerChat = &bubbles.Get<OnChatObject>("PlayerChat");
        rivalChat = &bubbles.Get<OnChatObject>("RivalChat");
    }

    // The services a fixture adds to the dialog box and the scene switch (an online match's channel).
    virtual void AddServices(Services&) {}

    // Opens the match part and runs the first frame, whose start routine sets the match up.
    void StartMatch() {
        scenes->LoadMatch(setup);
        Step();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) SceneManager::Frame(kDt);
    }
    // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole number
    // does not lose one: 0.25 s gives 15.5, cut to 15 frames.
    static void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

    static void Tap(Vector2 p) {
        Input::PointerDown(p);
        Input::PointerUp(p);
    }
    static Vector2 At(const SceneObject& o) { return o.WorldPosition().xy(); }
    static Vector2 At(const Behaviour& b) { return At(b.gameObject()); }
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
    // The offline add-wall buttons and the online one.
    Vector2 PlayerWallButtonAt() const { return At(*playerWallLabelOffline->gameObject().parent()); }
    Vector2 RivalWallButtonAt() const { return At(*rivalWallLabelOffline->gameObject().parent()); }
    Vector2 OnlineWallButtonAt() const { return At(*addWallGo); }
    // Presses the add-wall button of the side whose turn it is (offline).
    void PressWallButton() const {
        Tap(gm->TurnNumber() % 2 == 0 ? PlayerWallButtonAt() : RivalWallButtonAt());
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
    // A wall point's arrow ("Right", "Up", "Down" or "Left").
    static Views::GamePlay::WallPointAnimation* ArrowOf(const WallPoint* p, const std::string& name) {
        SceneObject* arrow = p->gameObject().Find("Walls/" + name);
        return arrow ? arrow->GetComponent<Views::GamePlay::WallPointAnimation>() : nullptr;
    }
    std::vector<Vector2Int> Offered() const {
        std::vector<Vector2Int> cells;
        for (Tile* t : gm->view.AvailableTiles()) cells.push_back(t->Cell);
        return cells;
    }
    size_t PlacedWalls() const { return gm->FixWalls().size() - 72; }
    // A pawn's skin picture and turn marker.
    static Sprite* PicOf(const Piece* p) { return p->gameObject().Find("Pic")->GetComponent<Sprite>(); }
    static SceneObject* HighLightOf(const Piece* p) { return p->gameObject().Find("HighLight"); }
    SceneObject* Arena(const std::string& name) const { return gameGo->Find("MatchArenas/" + name); }
    std::vector<SceneObject*> Arenas() const { return gameGo->Find("MatchArenas")->children(); }
    // The label at `path` below a component's object.
    static Label* LabelIn(const Behaviour* b, const std::string& path) {
        SceneObject* o = b->gameObject().Find(path);
        return o ? o->GetComponent<Label>() : nullptr;
    }
    SceneObject* EndPart(const std::string& path) const { return end->gameObject().Find(path); }
    Label* EndLabel(const std::string& path) const { return EndPart(path)->GetComponent<Label>(); }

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
    std::vector<Piece*> pieces;
    int mainLoads = 0;
    int preloadLoads = 0;

    // The widgets tests look at, found by their paths in the screen files.
    SceneObject* gameGo = nullptr;
    SceneObject* fixWallParent = nullptr;
    SceneObject* offlineUIGo = nullptr;
    SceneObject* onlineUIGo = nullptr;
    Label* playerWallLabelOffline = nullptr;
    Label* rivalWallLabelOffline = nullptr;
    Label* playerWallCountOffline = nullptr;
    Label* rivalWallCountOffline = nullptr;
    Label* playerWallLabel = nullptr;
    Label* rivalWallLabel = nullptr;
    SceneObject* lockGo = nullptr;
    AudioSource* mechanicAudio = nullptr;
    SceneObject* musicGo = nullptr;
    SceneObject* robotManagerGo = nullptr;
    Label* onlineAddWallLabel = nullptr;
    Label* playerName = nullptr;
    Label* rivalName = nullptr;
    Label* turnNumber = nullptr;
    Animator* playerAnimator = nullptr;
    Animator* rivalAnimator = nullptr;
    ProgressBar* playerProgressBar = nullptr;
    ProgressBar* rivalProgressBar = nullptr;
    AvatarModel* playerOneAvatar = nullptr;
    AvatarModel* playerTwoAvatar = nullptr;
    SceneObject* addWallGo = nullptr;
    SceneObject* surrenderGo = nullptr;
    SceneObject* replayGo = nullptr;
    SceneObject* endReplay = nullptr;
    Label* endReplayWinner = nullptr;
    Label* endReplayHow = nullptr;
    SceneObject* replaySurrenderGo = nullptr;
    SceneObject* timeUpGo = nullptr;
    SceneObject* chatButtonGo = nullptr;
    OnChatObject* playerChat = nullptr;
    OnChatObject* rivalChat = nullptr;

  private:
    // Runs at both ends of a test. The scene goes first, so none of its objects are left when the
    // clock, input and preferences are replaced; preferences in memory keep tests from sharing
    // stored values.
    static void Reset() {
        SceneManager::Shutdown();
        Time::Reset();
        Input::Reset();
        Preferences::OpenInMemory();
        Dispatcher::BindMainThread();
    }
};

}  // namespace MatchTest
