// Frames of the menu's screens at 1080 x 1920 with SDL's software renderer, each one frame of the scene
// (components, routines) and its drawing: the main menu, the shop, the avatar editor; the history with
// 10,000 matches (opening it, a frame while a finger drags the list, an idle frame with it open), the
// first drawing of an inbox of 10,000 messages, texts rasterised for the first time, and the friend list
// of 1,000 friends, the shop's pawn and wall grids of 1,000 skins each and the avatar editor's category of
// 1,000 items (opening, a dragging frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchMenu.h"
#include "avatar/AvatarManager.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Widgets.h"
#include "menus/FriendMatchManager.h"
#include "menus/InboxManager.h"
#include "menus/LogManager.h"
#include "menus/MainManager.h"
#include "menus/ShopManager.h"
#include "net/GameConstant.h"
#include "platform/sdl/FrontEnd.h"

namespace {
const std::string kAssets = std::string(PW_BENCH_SOURCE_DIR) + "/assets";
constexpr int kEntries = 10000;
constexpr int kFriends = 1000;
constexpr int kSkins = 1000;  // of each kind
constexpr int kAvatarItems = 1000;

std::unique_ptr<FrontEnd> OpenFrontEnd() {
    auto frontEnd = std::make_unique<FrontEnd>();
    FrontEnd::Options options;
    options.offscreen = true;
    options.width = 1080;
    options.height = 1920;
    options.assetsDir = kAssets;
    if (!frontEnd->Open(options)) return nullptr;
    return frontEnd;
}

// One frame as the game's loop runs it.
void Frame(FrontEnd& frontEnd) {
    SceneManager::Frame(1 / 60.0f);
    frontEnd.Render();
}

// Runs the frames that let tweens and pictures settle, then times frames.
void TimeFrames(benchmark::State& state, FrontEnd& frontEnd) {
    for (int i = 0; i < 40; ++i) Frame(frontEnd);
    for (auto _ : state) Frame(frontEnd);
}

// A finger on the view at start, moving down and back up by a few rows over 60 frames, so that rows keep
// entering and leaving it; each timed frame follows one move. Reports how far the list moved, or the
// benchmark measured idle frames.
void TimeDragFrames(benchmark::State& state, FrontEnd& frontEnd, ScrollView& view, Vector2 start) {
    float farthest = 0;
    Input::PointerDown(start);
    int step = 0;
    for (auto _ : state) {
        float y = start.y + 40.0f * static_cast<float>(step < 30 ? step : 60 - step);
        step = (step + 1) % 60;
        Input::PointerMove({start.x, y});
        Frame(frontEnd);
        farthest = std::max(farthest, view.offset.y);
    }
    state.counters["scrolled"] = farthest;
    Input::PointerUp(start);
}

// Frames of the menu after `show` has opened one of its screens.
void TimeMenuScreen(benchmark::State& state, const std::function<void()>& show) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    show();
    TimeFrames(state, *frontEnd);
    frontEnd->Close();
    SceneManager::Shutdown();
}

void BM_MenuFrame(benchmark::State& state) {
    TimeMenuScreen(state, [] {});
}

void BM_ShopFrame(benchmark::State& state) {
    TimeMenuScreen(state, [] { ShopManager::Instance()->ShowCoin(); });
}

void BM_AvatarEditorFrame(benchmark::State& state) {
    TimeMenuScreen(state, [] { ShopManager::Instance()->ShowAvatar(); });
}

std::vector<Models::Log> Logs() {
    std::vector<Models::Log> logs(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        logs[i].ID = static_cast<std::uint32_t>(i + 1);
        logs[i].playerOneName = "Player " + std::to_string(i);
        logs[i].playerTwoName = "Rival " + std::to_string(i);
        logs[i].playerOneWinState = static_cast<WinState>(i % 3);
    }
    return logs;
}

LogManager* OpenHistory() {
    SceneObject* panel = SceneManager::Find("HistoryPanel");
    if (!panel) return nullptr;
    MainManager::Instance()->ShowGo(panel);
    return panel->GetComponent<LogManager>();
}

// Opening the history: the rows made and the first frame drawn.
void BM_HistoryOpenOf10000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    LogManager* history = OpenHistory();
    if (!history) return state.SkipWithError("no history panel");
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    const std::vector<Models::Log> logs = Logs();
    for (auto _ : state) {
        history->Set(logs);
        Frame(*frontEnd);
    }
    frontEnd->Close();
    SceneManager::Shutdown();
}

// A finger on the list, moving up and down by a few rows; each frame follows one move.
void BM_HistoryDragFrameOf10000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    LogManager* history = OpenHistory();
    if (!history) return state.SkipWithError("no history panel");
    history->Set(Logs());
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    auto* view = SceneManager::Find("LogScrollView")->GetComponent<ScrollView>();
    TimeDragFrames(state, *frontEnd, *view, {540, 975});  // from the middle of the fourth row
    frontEnd->Close();
    SceneManager::Shutdown();
}

void BM_HistoryIdleFrameOf10000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    LogManager* history = OpenHistory();
    if (!history) return state.SkipWithError("no history panel");
    history->Set(Logs());
    TimeFrames(state, *frontEnd);
    frontEnd->Close();
    SceneManager::Shutdown();
}

// The frame that first shows the inbox's panel after its list is set, in a front end that has not drawn
// these texts yet.
void BM_InboxFirstDrawOf10000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    FillBenchInbox(kEntries);
    SceneObject& panel = InboxManager::Instance()->gameObject();
    for (auto _ : state) {
        state.PauseTiming();
        auto frontEnd = OpenFrontEnd();
        if (!frontEnd) return state.SkipWithError("no front end");
        Frame(*frontEnd);
        state.ResumeTiming();
        panel.SetActive(true);
        InboxManager::Instance()->Set();
        Frame(*frontEnd);
        state.PauseTiming();
        panel.SetActive(false);
        SceneManager::Frame(1 / 60.0f);
        frontEnd->Close();
        state.ResumeTiming();
    }
    GameConstant::Inboxes.clear();
    SceneManager::Shutdown();
}

void SignInWithFriends() {
    Models::User user = Models::User::Instance();
    user.ID = 1;
    user.userFriends.clear();
    for (int i = 0; i < kFriends; ++i)
        user.userFriends.push_back({static_cast<std::uint32_t>(100 + i), "Friend " + std::to_string(i)});
    Models::User::SetInstance(std::move(user));
}

SceneObject* FriendPanel() {
    auto* list = FriendMatchManager::Instance();
    return list ? &list->gameObject() : nullptr;
}

// Opening the friend list: its rows made, each friend's state asked as its row comes into view, and the
// first frame drawn.
void BM_FriendsOpenOf1000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    SignInWithFriends();
    SceneObject* panel = FriendPanel();
    if (!panel) return state.SkipWithError("no friend panel");
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    for (auto _ : state) {
        MainManager::Instance()->ShowGo(panel);
        Frame(*frontEnd);
        state.PauseTiming();
        panel->SetActive(false);
        Frame(*frontEnd);
        state.ResumeTiming();
    }
    frontEnd->Close();
    SceneManager::Shutdown();
}

void BM_FriendsDragFrameOf1000(benchmark::State& state) {
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    SignInWithFriends();
    SceneObject* panel = FriendPanel();
    if (!panel) return state.SkipWithError("no friend panel");
    MainManager::Instance()->ShowGo(panel);
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    auto* view = SceneManager::Find("FriendScrollView")->GetComponent<ScrollView>();
    TimeDragFrames(state, *frontEnd, *view, {540, 900});
    frontEnd->Close();
    SceneManager::Shutdown();
}

void FillShop() {
    GameConstant::ShopCoin = {{"free_coin", 100, 0, false, -1, ShopType::FREE}};
    GameConstant::Assets.clear();
    for (int i = 0; i < 2 * kSkins; ++i)
        GameConstant::Assets.push_back({static_cast<std::uint32_t>(i + 1),
                                        i < kSkins ? AssetType::PIECE : AssetType::WALL, 100 + i,
                                        i < kSkins ? "Mohre-Gold" : "Wall-Stone"});
}

// Opening the shop's pawn page on a newly listed catalogue: both skin grids filled, the first frame drawn.
void BM_ShopSkinsOpenOf1000(benchmark::State& state) {
    FillShop();
    for (auto _ : state) {
        state.PauseTiming();
        BuildBenchMenu(kAssets);
        auto frontEnd = OpenFrontEnd();
        if (!frontEnd) return state.SkipWithError("no front end");
        ShopManager::Instance()->ShowPiece();
        Frame(*frontEnd);
        state.ResumeTiming();
        ShopManager::Instance()->Set();
        Frame(*frontEnd);
        state.PauseTiming();
        frontEnd->Close();
        SceneManager::Shutdown();
        state.ResumeTiming();
    }
    GameConstant::Assets.clear();
    GameConstant::ShopCoin.clear();
}

void BM_ShopSkinsDragFrameOf1000(benchmark::State& state) {
    FillShop();
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    ShopManager::Instance()->Set();
    ShopManager::Instance()->ShowPiece();
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    auto* view = SceneManager::Find("PieceScrollView")->GetComponent<ScrollView>();
    TimeDragFrames(state, *frontEnd, *view, {540, 900});
    frontEnd->Close();
    SceneManager::Shutdown();
    GameConstant::Assets.clear();
    GameConstant::ShopCoin.clear();
}

// A hair category of kAvatarItems items, and a nose category of one to switch away to.
void FillAvatarCatalogue() {
    Models::AvatarContent hair{"Hair", AvatarContentType::HAIR, {}, {}};
    for (int i = 0; i < 4; ++i)
        hair.avatarColors.push_back({std::uint32_t(i), "c" + std::to_string(i), "#A5352A", 0});
    for (int i = 0; i < kAvatarItems; ++i)
        hair.avatarItems.push_back({std::uint32_t(i), "hair_0" + std::to_string(1 + i % 4), 10 * (i % 7), 0});
    Models::AvatarContent nose{"Nose", AvatarContentType::NOSE, {}, {{1, "nose_01", 0, 0}}};
    GameConstant::Avatars = {hair, nose};
}

// Switching the avatar editor to the large category: its item views made and the first frame drawn.
void BM_AvatarItemsOpenOf1000(benchmark::State& state) {
    FillAvatarCatalogue();
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    ShopManager::Instance()->ShowAvatar();
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    AvatarManager* editor = AvatarManager::Instance();
    if (!editor) return state.SkipWithError("no avatar editor");
    for (auto _ : state) {
        state.PauseTiming();
        editor->SelectContent(AvatarContentType::NOSE);
        Frame(*frontEnd);
        state.ResumeTiming();
        editor->SelectContent(AvatarContentType::HAIR);
        Frame(*frontEnd);
    }
    frontEnd->Close();
    SceneManager::Shutdown();
    GameConstant::Avatars.clear();
}

void BM_AvatarItemsDragFrameOf1000(benchmark::State& state) {
    FillAvatarCatalogue();
    BuildBenchMenu(kAssets);
    auto frontEnd = OpenFrontEnd();
    if (!frontEnd) return state.SkipWithError("no front end");
    ShopManager::Instance()->ShowAvatar();
    for (int i = 0; i < 40; ++i) Frame(*frontEnd);
    auto* view = SceneManager::Find("ItemScrollView")->GetComponent<ScrollView>();
    TimeDragFrames(state, *frontEnd, *view, {670, 540});  // on an item of the first line
    frontEnd->Close();
    SceneManager::Shutdown();
    GameConstant::Avatars.clear();
}

#define PW_FRAME_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)
PW_FRAME_BENCH(BM_MenuFrame);
PW_FRAME_BENCH(BM_ShopFrame);
PW_FRAME_BENCH(BM_AvatarEditorFrame);
PW_FRAME_BENCH(BM_HistoryOpenOf10000)->Iterations(5);
PW_FRAME_BENCH(BM_HistoryDragFrameOf10000);
PW_FRAME_BENCH(BM_HistoryIdleFrameOf10000);
PW_FRAME_BENCH(BM_InboxFirstDrawOf10000)->Iterations(10);
PW_FRAME_BENCH(BM_FriendsOpenOf1000)->Iterations(10);
PW_FRAME_BENCH(BM_FriendsDragFrameOf1000);
PW_FRAME_BENCH(BM_ShopSkinsOpenOf1000)->Iterations(5);
PW_FRAME_BENCH(BM_ShopSkinsDragFrameOf1000);
PW_FRAME_BENCH(BM_AvatarItemsOpenOf1000)->Iterations(10);
PW_FRAME_BENCH(BM_AvatarItemsDragFrameOf1000);
}  // namespace
