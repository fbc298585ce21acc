// The main menu built as the benchmarks of menu screens need it: preferences in memory, the tutorial
// seen, no sign-in (what the screens show is filled by each benchmark), the scene loaded and one frame run;
// and the inbox such a benchmark fills.
#pragma once

#include <string>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "net/GameConstant.h"
#include "scenes/MainScene.h"

inline void BuildBenchMenu(const std::string& assetsDir) {
    SceneManager::Shutdown();
    Preferences::OpenInMemory();
    Preferences::SetInt("tutorial", 1);
    Preferences::SetString("user", "{}");
    Settings::Current().assetsDir = assetsDir;
    Localization::Load(assetsDir + "/i18n");
    GameConstant::OfflineMode = true;
    Scenes::RegisterAll();
    SceneManager::LoadSceneNow("Main");
    SceneManager::Frame(1 / 60.0f);
    GameConstant::OfflineMode = false;
}

// An inbox of `count` messages, every third with a link.
inline void FillBenchInbox(int count) {
    GameConstant::Inboxes.clear();
    for (int i = 0; i < count; ++i)
        GameConstant::Inboxes.push_back({"Message " + std::to_string(i), "Text",
                                         "https://example.org/" + std::to_string(i),
                                         i % 3 == 0 ? InboxType::URL : InboxType::DEFAULT, 0});
}
