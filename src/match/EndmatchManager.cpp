#include "match/EndmatchManager.h"

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "match/GameManager.h"
#include "net/GameConstant.h"

void EndmatchManager::Set(PlayerType winType) {
    const bool won = winType == PlayerType::PLAYER;
    auto* gm = GameManager::Instance();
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
