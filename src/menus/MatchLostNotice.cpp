#include "menus/MatchLostNotice.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "match/GameSceneManager.h"

namespace {

void BackToMenu() {
    if (auto* dialog = DialogBox::Instance()) dialog->Close();
    if (auto* scenes = GameSceneManager::Instance()) scenes->LoadMain();
}

}  // namespace

void MatchLostNotice::Show() {
    // The back key would otherwise offer a surrender that nobody could settle.
    if (auto* scenes = GameSceneManager::Instance()) scenes->backAction = BackToMenu;
    auto* dialog = DialogBox::Instance();
    if (!dialog) {
        BackToMenu();
        return;
    }
    dialog->ShowOkDialog(Localization::Get("dialog_match_lost"), BackToMenu);
}
