// Time to switch the avatar editor to a category of 500 items: the item views its list shows bound to
// their items with their lock markers, the colours, and the next frame. The editor is the real one of the
// scene "Main"; "views" counts the item views made.
#include <benchmark/benchmark.h>

#include <string>

#include "avatar/AvatarManager.h"
#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "menus/ShopManager.h"
#include "net/GameConstant.h"
#include "scenes/MainScene.h"

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";

std::vector<Models::AvatarContent> Catalogue(int items) {
    Models::AvatarContent hair{"Hair", AvatarContentType::HAIR, {}, {}};
    for (int i = 0; i < 8; ++i)
        hair.avatarColors.push_back({std::uint32_t(i), "c" + std::to_string(i), "#A5352A", 0});
    for (int i = 0; i < items; ++i)
        hair.avatarItems.push_back({std::uint32_t(i), "hair_" + std::to_string(i), 10 * (i % 7), 0});
    Models::AvatarContent nose{"Nose", AvatarContentType::NOSE, {}, {{1, "nose_01", 0, 0}}};
    return {hair, nose};
}

void SwitchToLargeCategory(benchmark::State& state) {
    SceneManager::Shutdown();
    Preferences::OpenInMemory();
    Settings::Current().assetsDir = kAssets;
    Localization::Load(kAssets + "/i18n");
    GameConstant::OfflineMode = true;
    GameConstant::Avatars = Catalogue(static_cast<int>(state.range(0)));
    Scenes::RegisterAll();
    SceneManager::LoadSceneNow("Main");
    SceneManager::Frame(1 / 60.0f);
    ShopManager::Instance()->ShowAvatar();
    SceneManager::Frame(1 / 60.0f);
    AvatarManager* editor = AvatarManager::Instance();
    if (!editor) {
        state.SkipWithError("no avatar editor in the scene");
        return;
    }
    for (auto _ : state) {
        editor->SelectContent(AvatarContentType::HAIR);
        SceneManager::Frame(1 / 60.0f);
        state.PauseTiming();
        state.counters["views"] =
            static_cast<double>(editor->gameObject().Find("ItemGrid")->children().size());
        editor->SelectContent(AvatarContentType::NOSE);
        SceneManager::Frame(1 / 60.0f);
        state.ResumeTiming();
    }
    SceneManager::Shutdown();
}
BENCHMARK(SwitchToLargeCategory)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
