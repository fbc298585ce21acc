#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/Automation.h"
#include "app/FrameLoop.h"
#include "app/SaveNotice.h"
#include "app/WindowMemory.h"
#include "economy/PurchaseJournal.h"
#include "engine/Application.h"
#include "engine/DialogBox.h"
#include "engine/Dispatcher.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/UiWatcher.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "menus/AnalyticsManager.h"
#include "net/GameConstant.h"
#include "net/RequestManager.h"
#include "net/ServerManager.h"
#include "platform/DataDir.h"
#include "platform/DeviceId.h"
#include "platform/OpenUrl.h"
#include "platform/ProgramFiles.h"
#include "platform/UserSettingsFile.h"
#include "platform/sdl/FrontEnd.h"
#include "scenes/MainScene.h"

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}  // namespace

App::App(CommandLine commandLine) : cl_(std::move(commandLine)) {}

App::~App() = default;

bool App::SetUp() {
    Dispatcher::BindMainThread();
    Log::SetQuiet(!cl_.verbose);
    const std::string files = ProgramFiles::Root();
    if (files.empty()) {
        Log::Error("cannot find the game's files (share/pathwalls) beside " + ProgramFiles::Executable());
        return false;
    }
    auto& settings = Settings::Current();
    if (!settings.Load(cl_.settingsFile.empty() ? files + "/config/settings.json" : cl_.settingsFile))
        return false;
    auto own = UserSettingsFile::Read();
    if (own) settings.FromJson(*own);
    if (cl_.server) cl_.server->Apply(settings);
    if (!cl_.caFile.empty()) settings.caFile = std::filesystem::absolute(cl_.caFile).string();
    settings.assetsDir = files + "/assets";
    Log::SetQuiet(!(cl_.verbose || settings.debugMode));
    InstallSaveNotice();
    if (!cl_.dataDir.empty()) DataDir::Override(cl_.dataDir);
    settings.dataDir = DataDir::Path();
    if (!cl_.deviceId.empty()) DeviceId::Override(cl_.deviceId);
    ServerManager::DefaultDeviceId = DeviceId::Get();
    if (settings.dataDir.empty()) {
        // The game still runs; what the player does lasts for this run only.
        Preferences::OpenInMemory();
    } else {
        Preferences::Open(settings.dataDir + "/preferences.json");
        AnalyticsManager::SetFile(settings.dataDir + "/analytics.jsonl");
    }
    if (auto market = GameConstant::MarketFromName(settings.market))
        GameConstant::Market = *market;
    else
        Log::Warning("unknown market \"" + settings.market + "\"; selling through the web gateway");
    if (!settings.dataDir.empty())
        PurchaseJournal::SetFile(settings.dataDir + "/purchase-journal.json",
                                 static_cast<std::int32_t>(GameConstant::Market));
    Localization::Load(settings.assetsDir + "/i18n");
    RequestManager::AttachToFrameLoop();
    frontEnd_ = std::make_unique<FrontEnd>();
    FrontEnd::Options options;
    options.headless = cl_.headless;
    options.offscreen = !cl_.screenshotFile.empty();
    if (own) options.placement = WindowMemory::Read(*own);
    placement_ = options.placement;
    if (!frontEnd_->Open(options)) return false;
    Dispatcher::SetWakeHook([frontEnd = frontEnd_.get()] { frontEnd->Wake(); });
    // Without a window nothing opens a browser; the address only goes to the debug log.
    if (!cl_.headless) Application::openUrlHandler = [](const std::string& url) { return OpenUrl(url); };
    // The survivors every scene is handed: made once, before the first scene loads.
    services_.requests = &RequestManager::Instance();
    services_.server =
        &SceneManager::Persistent().AddChild("ServerManager").AddComponent<ServerManager>(services_.requests);
    services_.dialog = &BuildDialogBox(SceneManager::Persistent());
    Scenes::RegisterAll(services_);
    if (cl_.watchUi) UiWatcher::Start();
    if (cl_.offlineMatch) {
        // The shortcut plays on this device alone: the menu behind the match signs in offline.
        GameConstant::OfflineMode = true;
        SceneManager::LoadSceneNow("Main");
        if (auto* scenes = GameSceneManager::Instance()) scenes->LoadMatch(MatchSetup::OfflineMatch());
    } else {
        SceneManager::LoadSceneNow("Preload");
    }
    return true;
}

void App::Frame() {
    SceneManager::Frame(kFrameTime);
}

int App::RunAutomation() {
    Automation automation({[](float dt) { SceneManager::Frame(dt); },
                           [this](const std::string& file) { return frontEnd_->Screenshot(file); }});
    std::string line;
    // A quit asked from inside the game (the exit dialog) ends the program as the "quit" command does.
    while (!automation.quit() && !Application::quitRequested && std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << automation.HandleLine(line) << std::endl;
    }
    return 0;
}

void App::WaitForNextFrame(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    // How long a wait on the requests in flight lasts before the window and the dispatcher are looked at.
    constexpr milliseconds kRequestSlice{2};
    RequestManager& requests = RequestManager::Instance();
    for (;;) {
        if (Dispatcher::Pending() > 0) return;
        const auto now = steady_clock::now();
        if (now >= deadline) return;
        if (requests.InFlight() == 0) {
            frontEnd_->WaitForEvents(deadline);
            return;
        }
        // A reply that starts the next request of a chain (the sign-in) moves it on here, without
        // waiting for a frame; the one that ends the requests in flight is shown at once.
        requests.Poll(std::min(kRequestSlice, ceil<milliseconds>(deadline - now)));
        if (requests.InFlight() == 0 || frontEnd_->HasEvents()) return;
    }
}

int App::RunInteractive() {
    FrameLoop loop({[this] { return !Application::quitRequested && frontEnd_->PumpEvents(); },
                    [this](float dt) {
                        SceneManager::Frame(dt);
                        frontEnd_->Render();
                    },
                    [this](FrameLoop::Clock::time_point deadline) { WaitForNextFrame(deadline); }});
    while (loop.Turn()) {
    }
    return 0;
}

int App::RunScreenshot() {
    for (int i = 0; i < cl_.screenshotFrames; ++i) Frame();
    return frontEnd_->Screenshot(cl_.screenshotFile) ? 0 : 1;
}

int App::Run() {
    if (!SetUp()) return 1;
    int rc = !cl_.screenshotFile.empty() ? RunScreenshot()
             : cl_.automation            ? RunAutomation()
                                         : RunInteractive();
    SceneManager::Shutdown();
    if (!cl_.headless && cl_.screenshotFile.empty()) WindowMemory::Keep(placement_, frontEnd_->placement());
    Dispatcher::SetWakeHook({});
    frontEnd_->Close();
    return rc;
}
