/*
 * Words a failed lobby send as one localized error in the given dialog.
 */
#include "menus/LobbyNotice.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"

namespace LobbyNotice {

void NotSent(DialogBox* dialog) {
    if (dialog) dialog->ShowError(Localization::Get("dialog_lobby_not_sent"));
}

}  // namespace LobbyNotice
