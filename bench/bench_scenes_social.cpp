// Time to open the inbox and to show the leaderboard when the server sends 10,000 entries: the list
// is rebuilt from scratch (rows from their screen-file templates) and one frame runs. Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMenu.h"
#include "engine/SceneManager.h"
#include "menus/InboxManager.h"
#include "menus/LeaderboardManager.h"
#include "net/GameConstant.h"

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";
constexpr int kEntries = 10000;

void BM_OpenInboxOf10000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    FillBenchInbox(kEntries);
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
    BuildBenchMenu(kAssets);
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
