#include "app/App.h"

#include <filesystem>
#include <iostream>

#include "app/Automation.h"
#include "engine/Dispatcher.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "platform/DataDir.h"
#include "platform/DeviceId.h"
#include "rules/GameManager.h"
#include "scenes/MainScene.h"

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;

// Art and tables sit beside the settings' folder (config/ and assets/ share the repository root);
// the source tree's copy serves when the settings file lives elsewhere.
std::string FindAssets(const std::string& settingsFile) {
    namespace fs = std::filesystem;
    fs::path beside = fs::absolute(settingsFile).parent_path().parent_path() / "assets";
    if (fs::exists(beside / "i18n")) return beside.string();
    return std::string(PW_SOURCE_DIR) + "/assets";
}
}  // namespace

bool App::SetUp() {
    Dispatcher::BindMainThread();
    auto& settings = Settings::Current();
    if (!settings.Load(cl_.settingsFile)) return false;
    settings.assetsDir = FindAssets(cl_.settingsFile);
    if (!cl_.dataDir.empty()) DataDir::Override(cl_.dataDir);
    settings.dataDir = DataDir::Path();
    if (settings.dataDir.empty()) {
        Log::Error("no data directory");
        return false;
    }
    if (!cl_.deviceId.empty()) DeviceId::Override(cl_.deviceId);
    ServerManager::DefaultDeviceId = DeviceId::Get();
    Preferences::Open(settings.dataDir + "/preferences.json");
    Localization::Load(settings.assetsDir + "/i18n");
    RequestManager::AttachToFrameLoop();
    Scenes::RegisterAll();
    if (cl_.offlineMatch) {
        GameManager::ONLINE = false;
        SceneManager::LoadSceneNow("Main");
        if (auto* main = SceneManager::Find("MainGo")) main->SetActive(false);
        if (auto* match = SceneManager::Find("MatchGo")) match->SetActive(true);
        if (auto* ui = SceneManager::Find("MatchUIGo")) ui->SetActive(true);
    } else {
        SceneManager::LoadSceneNow("Main");
    }
    return true;
}

void App::Frame() {
    SceneManager::Frame(kFrameTime);
}

int App::RunAutomation() {
    Automation automation({[this] { Frame(); }, nullptr});
    std::string line;
    while (!automation.quit() && std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << automation.HandleLine(line) << std::endl;
    }
    return 0;
}

int App::RunInteractive() {
    // Without a window the game runs until it is stopped.
    while (true) Frame();
}

int App::Run() {
    if (!SetUp()) return 1;
    int rc = cl_.automation ? RunAutomation() : RunInteractive();
    SceneManager::Shutdown();
    return rc;
}
