/*
 * Decides at start whether the game goes on to "Main", asks for an update or deals with a server
 * that gave no configuration. LoadScene makes the request, and every retry comes back to it. After
 * a failure, a device with a stored user key gets a dialog to play offline or try again; one
 * without it gets the server panel, whose buttons lead to RetryServer, UseServerAddress and
 * PlayOnThisDevice. Offline play is passed to the next scene through static flags, which have to
 * be set before that scene is loaded.
 */
#include "menus/PreloadManager.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PreferenceKeys.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/UiScreen.h"
#include "menus/MainManager.h"
#include "net/GameConstant.h"
#include "net/ServerAddress.h"
#include "net/ServerManager.h"
#include "net/ServerProblem.h"
#include "platform/UserSettingsFile.h"

void PreloadManager::Start() {
    LoadScene();
}

void PreloadManager::LoadScene() {
    // The first start chooses the default; a language chosen before stays.
    if (!Preferences::HasKey(PreferenceKeys::Language)) Localization::SetLanguage(kDefaultLanguage);
    // Shown until the server answers or the transfer gives up; the sign-in of "Main" keeps it up.
    DialogBox* dialog = _services.dialog;
    if (dialog) dialog->ShowLoading();
    auto self = WeakRef<PreloadManager>();
    _services.server->GetConfig(
        [self, dialog](Models::Config config) {
            // The reply may arrive after this object is gone, and must not then load a scene over
            // the one now running.
            if (!self) return;
            // Only an older version is stopped: 12 against a config value of 13 gets the update
            // dialog, while 13 or 14 goes on to "Main".
            if (GameConstant::Version < config.value) {
                if (dialog) {
                    dialog->CloseLoading();
                    dialog->ShowUpdate();
                }
                return;
            }
            SceneManager::LoadScene("Main");
        },
        [self, dialog](std::int64_t status) {
            if (!self) return;
            Log::Debug("SHOW DIALOG");
            if (!dialog) return;
            // The stored user key makes the difference: with it offline play is offered here,
            // without it the panel explains the problem and takes another address.
            if (Preferences::HasKey(PreferenceKeys::User)) {
                dialog->ShowYesDialog(
                    Localization::Get("dialog_connection_error"),
                    [dialog] {
                        GameConstant::OfflineMode = true;
                        SceneManager::LoadScene("Main");
                        dialog->Close();
                    },
                    [self, dialog] {
                        // The dialog can wait for its answer as long as the player likes, so the
                        // manager is looked up again at the press.
                        if (auto* p = self.get()) p->LoadScene();
                        dialog->Close();
                    });
            } else {
                dialog->CloseLoading();
                self->ShowServerProblem(status);
            }
        });
}

void PreloadManager::ShowServerProblem(std::int64_t status) {
    const ServerProblem problem = ServerProblem::From(status, _services.server->serverUri);
    Log::Warning("the game server cannot be used: " + problem.key + " " + problem.address);
    SetShown(_serverProblemPanel, true);
    SetText(_serverProblemLabel, Localization::Format(problem.key, problem.address));
    // Only an empty field is filled in, so an address the player has typed survives a failed
    // retry.
    if (_serverAddressInput && _serverAddressInput->text.empty())
        _serverAddressInput->SetText(_services.server->serverUri);
}

void PreloadManager::RetryServer() {
    SetShown(_serverProblemPanel, false);
    LoadScene();
}

void PreloadManager::UseServerAddress() {
    const std::string text = _serverAddressInput ? _serverAddressInput->text : std::string();
    std::string error;
    auto address = ServerAddress::Parse(text, error);
    // Text that does not parse stops here: the panel stays open with the message, and neither the
    // settings nor the player's file is touched.
    if (!address) {
        SetText(_serverProblemLabel, Localization::Format("dialog_server_address_bad", text));
        return;
    }
    Settings& settings = Settings::Current();
    address->Apply(settings);
    // The REST client keeps its own copy of the address; without this line the retry below would
    // still ask the old server.
    _services.server->serverUri = settings.serverUri;
    // The next start goes to the same server; the player's file keeps its other members.
    for (const auto& [member, value] :
         {std::pair<const char*, const std::string*>{"serverUri", &settings.serverUri},
          {"matchSocketUri", &settings.matchSocketUri},
          {"lobbySocketUri", &settings.lobbySocketUri},
          {"gatewayUri", &settings.gatewayUri},
          {"gatewayRedirectUri", &settings.gatewayRedirectUri}})
        UserSettingsFile::Write(member, *value);
    // Comes last because it sends a new request at once, which has to find the new address in
    // place.
    RetryServer();
}

void PreloadManager::PlayOnThisDevice() {
    SetShown(_serverProblemPanel, false);
    // No account is needed for two players on one device: the menu behind the match runs offline.
    GameConstant::OfflineMode = true;
    // This second flag is what sets this path apart from the offline choice in LoadScene, which
    // sets OfflineMode alone.
    MainManager::OpenOfflineMatch = true;
    SceneManager::LoadScene("Main");
}

void PreloadManager::Bind(const UiScreen& serverPanel) {
    _serverProblemPanel = &serverPanel.root();
    _serverProblemLabel = &serverPanel.Get<Label>("ServerProblemLabel");
    _serverAddressInput = &serverPanel.Get<InputField>("ServerAddressInput");
    serverPanel.OnClick("ServerRetryButton", [this] { RetryServer(); });
    serverPanel.OnClick("ServerAddressButton", [this] { UseServerAddress(); });
    serverPanel.OnClick("PlayHereButton", [this] { PlayOnThisDevice(); });
}
