#include "match/EndmatchManager.h"

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/UiScreen.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "net/GameConstant.h"

EndmatchManager::EndmatchManager(GameManager& gm, GameSceneManager* scenes)
    : _gm(gm.WeakRef<GameManager>()), _scenes(scenes) {}

void EndmatchManager::Bind(const UiScreen& panel) {
    _winGo = &panel.Object("WinGo");
    _loseGo = &panel.Object("LoseGo");
    _offlineWinGo = &panel.Object("OfflineWinGo");
    _offlineLoseGo = &panel.Object("OfflineLoseGo");
    _onlineInfo = &panel.Object("OnlineInfo");
    _xpLabel = &panel.Get<Label>("OnlineInfo/XpLabel");
    _coinLebel = &panel.Get<Label>("OnlineInfo/CoinLebel");
    // The OK button takes presses only once EndMatchOk lets it, a moment after the panel shows.
    panel.Get<BoxCollider>("EndMatchOk").SetEnabled(false);
    panel.OnClick("EndMatchOk", [scenes = _scenes] {
        if (scenes) scenes->LoadMain();
    });
}

std::optional<PlayerType> EndmatchManager::Shown() const {
    if (!gameObject().activeInHierarchy()) return std::nullopt;
    const bool online = _onlineInfo && _onlineInfo->activeSelf();
    SceneObject* winPicture = online ? _winGo : _offlineWinGo;
    return winPicture && winPicture->activeSelf() ? PlayerType::PLAYER : PlayerType::RIVAL;
}

void EndmatchManager::Set(PlayerType winType) {
    const bool won = winType == PlayerType::PLAYER;
    const GameManager* gm = _gm.get();
    const bool online = gm && gm->Setup().Online();
    // Exactly one title: the panel holds the titles of both modes, and every one is set each time.
    SetShown(_onlineInfo, online);
    SetShown(_winGo, online && won);
    SetShown(_loseGo, online && !won);
    SetShown(_offlineWinGo, !online && won);
    SetShown(_offlineLoseGo, !online && !won);
    if (!online) return;
    // The panel only shows the arena's rewards; the server credits them.
    for (const Models::Match& match : GameConstant::Matches) {
        if (match.matchName != GameConstant::MatchName) continue;
        SetText(_xpLabel, Localization::Format("ui_add", won ? match.winXp : match.loseXp));
        SetText(_coinLebel, Localization::Format("ui_add", won ? match.winGold : match.loseGold));
        return;
    }
}
