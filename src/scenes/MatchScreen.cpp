#include "scenes/MatchScreen.h"

#include "avatar/AvatarModel.h"
#include "engine/UiScreen.h"
#include "match/EndMatchOk.h"
#include "match/EndmatchManager.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "match/MatchUIManager.h"
#include "match/WallHint.h"
#include "scenes/OnlineMatchScreen.h"

namespace MatchScreen {
namespace {

void WireEndPanel(const UiScreen& ui, MatchUIManager& manager) {
    auto& end = ui.Add<EndmatchManager>("EndmatchManager");
    end._winGo = &ui.Object("EndmatchManager/WinGo");
    end._loseGo = &ui.Object("EndmatchManager/LoseGo");
    end._offlineWinGo = &ui.Object("EndmatchManager/OfflineWinGo");
    end._offlineLoseGo = &ui.Object("EndmatchManager/OfflineLoseGo");
    end._onlineInfo = &ui.Object("EndmatchManager/OnlineInfo");
    end._xpLabel = &ui.Get<Label>("EndmatchManager/OnlineInfo/XpLabel");
    end._coinLebel = &ui.Get<Label>("EndmatchManager/OnlineInfo/CoinLebel");
    // The OK button takes presses only once EndMatchOk lets it, a moment after the panel shows.
    ui.Get<BoxCollider>("EndmatchManager/EndMatchOk").SetEnabled(false);
    ui.OnClick("EndmatchManager/EndMatchOk", [] {
        if (auto* scenes = GameSceneManager::Instance()) scenes->LoadMain();
    });
    ui.Add<EndMatchOk>("EndmatchManager/EndMatchOk");
    manager._endmatchManager = &end;
}

}  // namespace

void Build(SceneObject& matchUIGo, GameManager& gm) {
    UiScreen ui = UiScreen::LoadInto(matchUIGo, "MatchUIGo.json");
    auto& manager = ui.Add<MatchUIManager>("");
    gm.view._playerOneAvatar = &ui.Get<AvatarModel>("PlayerOneAvatar");
    gm.view._playerTwoAvatar = &ui.Get<AvatarModel>("PlayerTwoAvatar");
    manager._playerAnimator = &ui.Add<Animator>("PlayerAnimator");
    manager._rivalAnimator = &ui.Add<Animator>("RivalAnimator");
    manager._playerName = &ui.Get<Label>("PlayerAnimator/PlayerName");
    manager._rivalName = &ui.Get<Label>("RivalAnimator/RivalName");
    manager._playerProgressBar = &ui.Get<ProgressBar>("PlayerProgressBar");
    manager._rivalProgressBar = &ui.Get<ProgressBar>("RivalProgressBar");
    manager._turnNumber = &ui.Get<Label>("TurnNumber");

    Label* addWallLabel = &ui.Get<Label>("AddWallGo/AddWallLabel");
    gm.view._addWallLabel = addWallLabel;
    ui.OnClick("AddWallGo", [addWallLabel] {
        if (auto* gm = GameManager::Instance()) gm->view.ShowWallPoints(addWallLabel);
    });
    manager._addWallGo = &ui.Object("AddWallGo");
    ui.Add<WallHint>("")._hintGo = &ui.Object("WallHintGo");
    manager._replayGo = &ui.Object("ReplayGo");
    manager._endReplay = &ui.Object("EndReplay");
    manager._endReplayWinner = &ui.Get<Label>("EndReplay/EndReplayWinner");
    manager._endReplayHow = &ui.Get<Label>("EndReplay/EndReplayHow");
    manager._replaySurrenderGo = &ui.Object("ReplaySurrenderGo");
    // Asks what the back key asks.
    manager._surrenderGo = &ui.OnClick("SurrenderButton", [] {
                                  if (auto* scenes = GameSceneManager::Instance()) scenes->CloseGame();
                              }).gameObject();
    ui.OnClick("ReplayGo/ReplayCloseButton", [&manager] { manager.LeaveReplay(); });
    ui.OnClick("EndReplay/EndReplayMenuButton", [&manager] { manager.LeaveReplay(); });
    ui.OnClick("EndReplay/EndReplayAgainButton", [&manager] { manager.WatchReplayAgain(); });
    manager._timeUpGo = &ui.Object("TimeUpGo");
    WireEndPanel(ui, manager);
    OnlineMatchScreen::Build(matchUIGo, gm, manager);
}

}  // namespace MatchScreen
