#include "scenes/MatchScreen.h"

#include "avatar/AvatarView.h"
#include "rules/EndMatchOk.h"
#include "rules/EndmatchManager.h"
#include "rules/GameManager.h"
#include "rules/GameSceneManager.h"
#include "rules/MatchUIManager.h"
#include "scenes/OnlineMatchScreen.h"
#include "scenes/SceneKit.h"

using namespace SceneKit;

namespace MatchScreen {
namespace {

constexpr int kDepth = 30;
constexpr int kPanelDepth = 60;

Animator& NamePlate(SceneObject& parent, const char* name, Vector2 at, Color color) {
    Sprite& plate = AddSprite(parent, name, "NamePlate", at, {420, 90}, kDepth, color);
    return plate.gameObject().AddComponent<Animator>();
}

ProgressBar& Clock(SceneObject& parent, const char* name, Vector2 at, Color color) {
    SceneObject& o = Empty(parent, name, at);
    auto& bar = o.AddComponent<ProgressBar>();
    bar.size = {420, 18};
    bar.color = color;
    bar.depth = kDepth;
    bar.value = 1;
    return bar;
}

void BuildEndPanel(SceneObject& ui, MatchUIManager& manager) {
    Sprite& backdrop = AddSprite(ui, "EndmatchManager", "Panel", {540, 960}, {900, 900}, kPanelDepth);
    SceneObject& panel = backdrop.gameObject();
    panel.AddComponent<BoxCollider>().size = {1080, 1920};
    auto& end = panel.AddComponent<EndmatchManager>();
    end._winGo =
        &AddLabel(panel, "WinGo", "ui_main_win", {0, 250}, {800, 120}, 70, kPanelDepth + 1).gameObject();
    end._loseGo =
        &AddLabel(panel, "LoseGo", "ui_main_lose", {0, 250}, {800, 120}, 70, kPanelDepth + 1).gameObject();
    end._offlineWinGo =
        &AddLabel(panel, "OfflineWinGo", "ui_offline_win_blue", {0, 250}, {800, 120}, 60, kPanelDepth + 1)
             .gameObject();
    end._offlineLoseGo =
        &AddLabel(panel, "OfflineLoseGo", "ui_offline_win_red", {0, 250}, {800, 120}, 60, kPanelDepth + 1)
             .gameObject();
    SceneObject& info = Empty(panel, "OnlineInfo");
    end._onlineInfo = &info;
    AddSprite(info, "XpIcon", "Xp", {-200, 60}, {80, 80}, kPanelDepth + 1);
    end._xpLabel = &AddLabel(info, "XpLabel", "", {0, 60}, {300, 90}, 54, kPanelDepth + 1);
    AddSprite(info, "CoinIcon", "Idle-Gold", {-200, -60}, {80, 80}, kPanelDepth + 1);
    end._coinLebel = &AddLabel(info, "CoinLebel", "", {0, -60}, {300, 90}, 54, kPanelDepth + 1);
    auto& ok = AddTextButton(panel, "EndMatchOk", "EndMatchOkLabel", "ui_ok", {0, -300}, {360, 120},
                             kPanelDepth + 2);
    ok.gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    ok.onClick.push_back([] {
        if (auto* scenes = GameSceneManager::Instance()) scenes->LoadMain();
    });
    ok.gameObject().AddComponent<EndMatchOk>();
    panel.SetActive(false);
    manager._endmatchManager = &end;
}

// The replay's close control (where the add-wall button sits in a live match) and the panel at its end.
void BuildReplayControls(SceneObject& ui, MatchUIManager& manager) {
    auto& close = AddTextButton(*manager._replayGo, "ReplayCloseButton", "ReplayCloseLabel", "ui_close",
                                {-240, 180}, {400, 120}, kDepth);
    close.onClick.push_back([&manager] { manager.LeaveReplay(); });
    Sprite& backdrop = AddSprite(ui, "EndReplay", "Panel", {540, 960}, {900, 700}, kPanelDepth);
    SceneObject& panel = backdrop.gameObject();
    panel.AddComponent<BoxCollider>().size = {1080, 1920};
    AddLabel(panel, "EndReplayLabel", "ui_end_replay", {0, 180}, {800, 120}, 60, kPanelDepth + 1);
    auto& menu = AddTextButton(panel, "EndReplayMenuButton", "EndReplayMenuLabel", "ui_end_match_ok",
                               {0, -20}, {600, 120}, kPanelDepth + 2);
    menu.onClick.push_back([&manager] { manager.LeaveReplay(); });
    auto& again = AddTextButton(panel, "EndReplayAgainButton", "EndReplayAgainLabel", "ui_replay", {0, -180},
                                {600, 120}, kPanelDepth + 2);
    again.onClick.push_back([&manager] { manager.WatchReplayAgain(); });
    panel.SetActive(false);
    manager._endReplay = &panel;
}

}  // namespace

void Build(SceneObject& ui, GameManager& gm) {
    auto& manager = ui.AddComponent<MatchUIManager>();
    gm._playerOneAvatar = &BuildAvatarView(ui, "PlayerOneAvatar", {120, 130}, 180, kDepth);
    gm._playerTwoAvatar = &BuildAvatarView(ui, "PlayerTwoAvatar", {960, 1790}, 180, kDepth);
    manager._playerAnimator = &NamePlate(ui, "PlayerAnimator", {780, 150}, {0.85f, 0.9f, 1, 1});
    manager._rivalAnimator = &NamePlate(ui, "RivalAnimator", {300, 1790}, {1, 0.88f, 0.88f, 1});
    manager._playerName =
        &AddLabel(manager._playerAnimator->gameObject(), "PlayerName", "", {}, {400, 80}, 40, kDepth + 1);
    manager._rivalName =
        &AddLabel(manager._rivalAnimator->gameObject(), "RivalName", "", {}, {400, 80}, 40, kDepth + 1);
    manager._playerProgressBar = &Clock(ui, "PlayerProgressBar", {780, 85}, Color::Blue());
    manager._rivalProgressBar = &Clock(ui, "RivalProgressBar", {300, 1725}, Color::Red());
    manager._turnNumber = &AddLabel(ui, "TurnNumber", "", {780, 1790}, {160, 80}, 40, kDepth);

    auto& addWall =
        AddTextButton(ui, "AddWallGo", "AddWallLabel", "ui_add_wall", {300, 300}, {400, 120}, kDepth);
    Label* addWallLabel = addWall.gameObject().Find("AddWallLabel")->GetComponent<Label>();
    addWall.onClick.push_back([addWallLabel] {
        if (auto* gm = GameManager::Instance()) gm->ShowWallPoints(addWallLabel);
    });
    addWall.gameObject().SetActive(false);
    manager._addWallGo = &addWall.gameObject();

    manager._replayGo = &Empty(ui, "ReplayGo", {540, 120}, false);
    BuildReplayControls(ui, manager);
    manager._timeUpGo =
        &AddLabel(ui, "TimeUpGo", "ui_time_out", {540, 1100}, {700, 120}, 60, kDepth + 5, Color::Red())
             .gameObject();
    manager._timeUpGo->SetActive(false);
    BuildEndPanel(ui, manager);
    OnlineMatchScreen::Build(ui, gm, manager);
}

}  // namespace MatchScreen
