#include "app/SaveNotice.h"

#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Localization.h"
#include "engine/SaveFailure.h"
#include "engine/SceneObject.h"

namespace {
constexpr float kNoticeSeconds = 8;

Routine HideLater(DialogBox* dialog) {
    co_await WaitSeconds{kNoticeSeconds};
    if (dialog->_infoPanelGo) dialog->_infoPanelGo->SetActive(false);
}

void Show() {
    auto* dialog = DialogBox::Instance();
    if (!dialog) return;
    dialog->ShowInfo(Localization::Get("dialog_cannot_save"));
    dialog->StartRoutine(HideLater(dialog));
}
}  // namespace

void InstallSaveNotice() {
    // Failures may come before the dialog box exists (the device id at start-up) or from another thread;
    // the frame loop shows the notice on the main thread once the scene is up.
    SaveFailure::SetHandler([] { Dispatcher::Post(Show); });
}
