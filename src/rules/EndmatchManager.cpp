/*
 * Fills the end-of-match panel: offline it shows only a win or a lose object, online it also
 * writes the xp and gold that the arena gives for that outcome.
 */
#include "rules/EndmatchManager.h"

#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "net/GameConstant.h"
#include "rules/GameManager.h"

void EndmatchManager::Set(PlayerType winType) {
    const bool won = winType == PlayerType::PLAYER;
    if (!GameManager::ONLINE) {
        SetShown(_onlineInfo, false);
        SetShown(_offlineWinGo, won);
        SetShown(_offlineLoseGo, !won);
        return;
    }
    SetShown(_onlineInfo, true);
    SetShown(_winGo, won);
    SetShown(_loseGo, !won);
    // The panel only shows the arena's rewards; the server credits them.
    for (const Models::Match& match : GameConstant::Matches) {
        // When no match has the current name, the loop runs out and both labels keep the text they
        // had.
        if (match.matchName != GameConstant::MatchName) continue;
        SetText(_xpLabel, Localization::Format("ui_add", won ? match.winXp : match.loseXp));
        SetText(_coinLebel, Localization::Format("ui_add", won ? match.winGold : match.loseGold));
        return;
    }
}
