#pragma once
#include <cstdint>

#include "engine/SceneSingleton.h"
#include "engine/Widgets.h"
#include "net/Services.h"

class UiScreen;

// The first scene's controller: chooses the default language on the first start, checks the server's
// client version and then loads "Main", stops at the update notice, or asks what to do when the server
// cannot be reached: a device that signed in before may retry or continue offline on the player stored
// at the last sign-in; a device that never did is told why the server could not be used, at which
// address, and may retry, name another server, or play the two-player match on this device.
class PreloadManager : public SceneSingleton<PreloadManager> {
  public:
    static constexpr const char* kDefaultLanguage = "Persian";

    explicit PreloadManager(Services services) : _services(services) {}

    void Start() override;
    void LoadScene();

    // The first start's server panel.
    void RetryServer();
    // Plays on the server named in the address field (kept in the player's settings file); a bad
    // address is said in the panel and nothing else changes.
    void UseServerAddress();
    void PlayOnThisDevice();

    // Takes the first start's server panel (ServerProblemPanel.json): "ServerProblemLabel",
    // "ServerAddressInput", "ServerRetryButton", "ServerAddressButton" and "PlayHereButton". Throws UiError
    // naming the file and the path of a missing widget.
    void Bind(const UiScreen& serverPanel);

  private:
    void ShowServerProblem(std::int64_t status);

    Services _services;
    SceneObject* _serverProblemPanel = nullptr;
    Label* _serverProblemLabel = nullptr;
    InputField* _serverAddressInput = nullptr;
};
