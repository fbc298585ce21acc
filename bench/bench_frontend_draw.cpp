// CPU time to draw one frame at 1080 x 1920 with SDL's software renderer: the opening of an offline match
// built by the game's scene code (or, without the scenes library, a board of the same make-up), upright
// and turned half around as the second player sees it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Localization.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Widgets.h"
#include "platform/sdl/FrontEnd.h"
#ifdef PW_HAVE_SCENES
#include "rules/GameManager.h"
#include "scenes/MainScene.h"
#endif

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";

// Returns the object holding the board (turned for the second player's view).
SceneObject* BuildScene() {
    SceneManager::Shutdown();
    Preferences::OpenInMemory();
    Settings::Current().assetsDir = kAssets;
    Localization::Load(kAssets + "/i18n");
#ifdef PW_HAVE_SCENES
    GameManager::ONLINE = false;
    Scenes::RegisterAll();
    SceneManager::LoadSceneNow("Main");
    SceneManager::Find("MainGo")->SetActive(false);
    SceneManager::Find("MatchGo")->SetActive(true);
    SceneManager::Find("MatchUIGo")->SetActive(true);
    for (int i = 0; i < 3; ++i) SceneManager::Frame(1 / 60.0f);
    return SceneManager::Find("GameGo");
#else
    SceneObject& game = SceneManager::Root().AddChild("GameGo");
    auto sprite = [](SceneObject& parent, const char* name, Vector2 at, Vector2 size, int depth) {
        SceneObject& o = parent.AddChild(name);
        o.transform.localPosition = at;
        auto& s = o.AddComponent<Sprite>();
        s.spriteName = name;
        s.size = size;
        s.depth = depth;
    };
    sprite(game, "Arena_match_2_1", {540, 960}, {1080, 1920}, -10);
    sprite(game, "BoardFrame", {540, 960}, {1020, 1020}, 0);
    for (int k = 0; k < 81; ++k)
        sprite(game, "Tile", {100.0f + 110 * (k % 9), 465.0f + 110 * (k / 9)}, {104, 104}, 1);
    for (int k = 0; k < 30; ++k)
        sprite(game, "WallPoint", {155.0f + 110 * (k % 8), 520.0f + 110 * (k / 8)}, {28, 28}, 12);
    sprite(game, "Free_blue", {540, 520}, {96, 96}, 10);
    sprite(game, "Free_red", {540, 1400}, {96, 96}, 10);
    sprite(game, "TurnMarker", {540, 1400}, {112, 112}, 9);
    for (int k = 0; k < 10; ++k) {
        auto& l = SceneManager::Root().AddChild("Label").AddComponent<Label>();
        l.gameObject().transform.localPosition = {540, 100.0f + 180 * k};
        l.size = {500, 100};
        l.fontSize = 44;
        l.text = Localization::Format("ui_wall_count", k, 10);
    }
    return &game;
#endif
}

void DrawFrame(benchmark::State& state, bool turned) {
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
    for (auto _ : state) frontEnd.Render();
    frontEnd.Close();
    SceneManager::Shutdown();
}

void BM_DrawMatchFrame(benchmark::State& state) {
    DrawFrame(state, false);
}
void BM_DrawMatchFrameTurned(benchmark::State& state) {
    DrawFrame(state, true);
}
BENCHMARK(BM_DrawMatchFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawMatchFrameTurned)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace
