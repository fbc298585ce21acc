// CPU time to draw one frame at 1080 x 1920 with SDL's software renderer: the opening of an offline match
// built by the game's scene code, upright and turned half around as the second player sees it; and a
// whole frame of the running match (its components and routines, then the drawing), as the game runs it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "match/GameManager.h"
#include "match/GameSceneManager.h"
#include "net/GameConstant.h"
#include "platform/sdl/FrontEnd.h"
#include "scenes/MainScene.h"

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";

// Returns the object holding the board (turned for the second player's view).
SceneObject* BuildScene() {
    SceneManager::Shutdown();
    Preferences::OpenInMemory();
    Settings::Current().assetsDir = kAssets;
    Localization::Load(kAssets + "/i18n");
    // As --offline-match plays it: the menu behind the match signs in offline, so no loading veil shows.
    GameConstant::OfflineMode = true;
    Scenes::RegisterAll();
    SceneManager::LoadSceneNow("Main");
    GameSceneManager::Instance()->LoadMatch(MatchSetup::OfflineMatch());
    for (int i = 0; i < 3; ++i) SceneManager::Frame(1 / 60.0f);
    return SceneManager::Find("GameGo");
}

void DrawFrame(benchmark::State& state, bool turned, bool running = false) {
    SceneObject* board = BuildScene();
    if (turned && board) {
        board->transform.localPosition = {1080, 1920};
        board->transform.localRotation = 180;
    }
    FrontEnd frontEnd;
    FrontEnd::Options options;
    options.offscreen = true;
    options.width = 1080;
    options.height = 1920;
    options.assetsDir = kAssets;
    if (!frontEnd.Open(options)) {
        state.SkipWithError("cannot open the offscreen front end");
        return;
    }
    // The first frames rasterise the art and the texts; a running game draws from the caches.
    for (int i = 0; i < 3; ++i) frontEnd.Render();
    for (auto _ : state) {
        if (running) SceneManager::Frame(1 / 60.0f);
        frontEnd.Render();
    }
    frontEnd.Close();
    SceneManager::Shutdown();
}

void BM_DrawMatchFrame(benchmark::State& state) {
    DrawFrame(state, false);
}
void BM_DrawMatchFrameTurned(benchmark::State& state) {
    DrawFrame(state, true);
}
void BM_RunningMatchFrame(benchmark::State& state) {
    DrawFrame(state, false, true);
}
BENCHMARK(BM_DrawMatchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawMatchFrameTurned)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RunningMatchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
