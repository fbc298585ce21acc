// Time to open the inbox and to show the leaderboard when the server sends 10,000 entries: the list
// is rebuilt from scratch (rows from their screen-file templates) and one frame runs. Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "net/GameConstant.h"
#include "scenes/MainScene.h"

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";
constexpr int kEntries = 10000;

void BuildScene() {
    SceneManager::Shutdown();
    Preferences::OpenInMemory();
    Preferences::SetInt("tutorial", 1);
    Preferences::SetString("user", "{}");
    Settings::Current().assetsDir = kAssets;
    Localization::Load(kAssets + "/i18n");
    GameConstant::OfflineMode = true;  // no sign-in: the lists are filled by the benchmark alone
    Scenes::RegisterAll();
    SceneManager::LoadSceneNow("Main");
    SceneManager::Frame(1 / 60.0f);
    GameConstant::OfflineMode = false;
}

void BM_OpenInboxOf10000(benchmark::State& state) {
    BuildScene();
    GameConstant::Inboxes.clear();
    for (int i = 0; i < kEntries; ++i)
        GameConstant::Inboxes.push_back({"Message " + std::to_string(i), "Text",
                                         "https://example.org/" + std::to_string(i),
                                         i % 3 == 0 ? InboxType::URL : InboxType::DEFAULT, 0});
    SceneObject& panel = InboxManager::Instance()->gameObject();
    for (auto _ : state) {
        panel.SetActive(true);
        InboxManager::Instance()->Set();
        SceneManager::Frame(1 / 60.0f);
        panel.SetActive(false);
    }
    GameConstant::Inboxes.clear();
    SceneManager::Shutdown();
}
BENCHMARK(BM_OpenInboxOf10000)->Unit(benchmark::kMillisecond);

void BM_ShowLeaderboardOf10000(benchmark::State& state) {
    BuildScene();
    std::vector<Models::Leaderboard> board;
    for (int i = 1; i <= kEntries; ++i)
        board.push_back({i, "Player " + std::to_string(i), kEntries - i, 100u + i});
    auto* manager = LeaderboardManager::Instance();
    for (auto _ : state) {
        manager->Set(board);
        SceneManager::Frame(1 / 60.0f);
    }
    SceneManager::Shutdown();
}
BENCHMARK(BM_ShowLeaderboardOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
