/*
 * Decides whether the game may go on to "Main". LoadScene shows the loading mark and asks for the
 * server's configuration; the answer leads to the main scene or the update notice, a failure to a
 * dialog. Its retry answers call LoadScene again, so everything in it must bear being repeated.
 */
#include "menus/PreloadManager.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "net/GameConstant.h"
#include "net/ServerManager.h"

void PreloadManager::Start() {
    LoadScene();
}

void PreloadManager::LoadScene() {
    // Only a missing key gets the default, so a language chosen earlier survives each start, and a
    // retry skips this step.
    if (!Preferences::HasKey("lang")) {
        Localization::SetLanguage(kDefaultLanguage);
        Preferences::SetString("lang", kDefaultLanguage);
    }
    // Shown until the server answers or the transfer gives up; the sign-in of "Main" keeps it up.
    if (auto* dialog = DialogBox::Instance()) dialog->ShowLoading();
    auto self = WeakRef<PreloadManager>();
    ServerManager::Instance()->GetConfig(
        [self](Models::Config config) {
            if (!self) return;
            // A client equal to or above the server's value passes; only a lower one stops here,
            // and no scene is loaded after the notice.
            if (GameConstant::Version < config.value) {
                if (auto* dialog = DialogBox::Instance()) {
                    dialog->CloseLoading();
                    dialog->ShowUpdate();
                }
                return;
            }
            SceneManager::LoadScene("Main");
        },
        [self] {
            if (!self) return;
            Log::Debug("SHOW DIALOG");
            auto* dialog = DialogBox::Instance();
            if (!dialog) return;
            // Offline play needs a stored player. Without the "user" key the dialog therefore
            // offers nothing but another try.
            if (Preferences::HasKey("user")) {
                dialog->ShowYesDialog(
                    Localization::Get("dialog_connection_error"),
                    [dialog] {
                        // Must be set before the scene loads: controllers in "Main", such as
                        // MatchPanelManager, read it in their Start.
                        GameConstant::OfflineMode = true;
                        SceneManager::LoadScene("Main");
                        dialog->Close();
                    },
                    [self, dialog] {
                        if (auto* p = self.get()) p->LoadScene();
                        dialog->Close();
                    });
            } else {
                dialog->ShowOkDialog(Localization::Get("dialog_first_connect_error"), [self, dialog] {
                    if (auto* p = self.get()) p->LoadScene();
                    dialog->Close();
                });
            }
        });
}
