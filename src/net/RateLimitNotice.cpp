/*
 * Logs a refusal and shows the player a localized error; when no dialog box exists, only the log
 * line remains.
 */
#include "net/RateLimitNotice.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"

namespace RateLimitNotice {

void Show() {
    Log::Warning("server: too many requests from this device; one was refused");
    if (auto* dialog = DialogBox::Instance()) dialog->ShowError(Localization::Get("dialog_rate_limited"));
}

}  // namespace RateLimitNotice
