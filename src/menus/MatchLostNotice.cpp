#include "menus/MatchLostNotice.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "match/GameSceneManager.h"

void MatchLostNotice::Show(DialogBox* dialog, GameSceneManager* scenes) {
    auto backToMenu = [dialog, scenes] {
        if (dialog) dialog->Close();
        if (scenes) scenes->LoadMain();
    };
    // The back key would otherwise offer a surrender that nobody could settle.
    if (scenes) scenes->backAction = backToMenu;
    if (!dialog) {
        backToMenu();
        return;
    }
    dialog->ShowOkDialog(Localization::Get("dialog_match_lost"), backToMenu);
}
