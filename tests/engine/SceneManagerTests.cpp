/*
 * Checks scene loading, the per-scene singleton and object look-up by name or path. The fixture
 * registers two scene builders that write their probes' events to one journal; the tests load a
 * scene, run frames with Step and read the order of events from that journal. LoadSceneNow swaps
 * at once, while LoadScene only records a request that the next Step carries out after its
 * updates, so code after LoadScene still sees the old scene until then.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "Probe.h"
#include "engine/SceneSingleton.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

class Controller : public SceneSingleton<Controller> {
  public:
    explicit Controller(std::string scene_) : scene(std::move(scene_)) {}
    std::string scene;
};

class EngineSceneManager : public EngineFixture {
  protected:
    std::vector<std::string> journal;

    void SetUp() override {
        EngineFixture::SetUp();
        for (std::string scene : {"Menu", "Match"}) {
            // The scene name is captured by value because the loop variable ends with its
            // iteration, while the builder runs later. The journal is reached through this, so the
            // builders are only usable during the fixture's life.
            SceneManager::Register(scene, [this, scene](SceneObject& root) {
                auto& panel = root.AddChild(scene + "Panel");
                panel.AddComponent<Probe>(journal, scene);
                panel.AddChild("Title").AddComponent<Probe>(journal, scene + "Title");
                root.AddChild("Controller").AddComponent<Controller>(scene);
            });
        }
    }
};

TEST_F(EngineSceneManager, LoadSceneSwapsScenesAtTheEndOfTheFrameAndKeepsSurvivors) {
    SceneManager::LoadSceneNow("Menu");
    auto& dialog = Make("Dialog");
    dialog.transform.localPosition = {100, 200, 0};
    auto& ok = dialog.AddChild("Ok");
    ok.transform.localPosition = {30, 40, 0};
    ok.AddComponent<Probe>(journal, "Keeper");
    // Marking a child keeps the whole top-level object it belongs to.
    SceneManager::DontDestroyOnLoad(ok);
    Step();
    // Drops the start-up events, so that what follows holds only the frame of the swap.
    journal.clear();

    SceneManager::LoadScene("Match");
    EXPECT_EQ(SceneManager::ActiveScene(), "Menu");
    Step();

    // The old scene still updates in the frame of the request, then ends before the new one is built.
    auto lastUpdate = std::find(journal.begin(), journal.end(), "MenuTitle.Update");
    auto firstDestroy = std::find(journal.begin(), journal.end(), "Menu.OnDestroy");
    // std::find returns end() for a missing entry, so this also fails when the old scene did not
    // update in that frame.
    EXPECT_LT(lastUpdate, firstDestroy);
    EXPECT_THAT(journal, Contains("MenuTitle.OnDestroy"));
    EXPECT_THAT(journal, Not(Contains("Keeper.OnDestroy")));
    EXPECT_THAT(journal, Not(Contains("Keeper.OnDisable")));
    EXPECT_EQ(SceneManager::ActiveScene(), "Match");
    EXPECT_EQ(SceneManager::Find("MenuPanel"), nullptr);
    ASSERT_NE(SceneManager::Find("MatchPanel/Title"), nullptr);

    // The survivor keeps its place and goes on updating.
    SceneObject* kept = SceneManager::Find("Dialog/Ok");
    ASSERT_NE(kept, nullptr);
    // 100 + 30 and 200 + 40: the child keeps its world place only if the parent survived with it.
    EXPECT_EQ(kept->WorldPosition(), (Vector3{130, 240, 0}));
    journal.clear();
    Step();
    EXPECT_THAT(journal, Contains("Keeper.Update"));
    // The new scene was built at the end of the previous frame; its Start falls in this one.
    EXPECT_THAT(journal, Contains("Match.Start"));
}

TEST_F(EngineSceneManager, SingletonFindsTheOneOfTheLoadedScene) {
    SceneManager::LoadSceneNow("Menu");
    Controller* menu = Controller::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->scene, "Menu");
    EXPECT_EQ(Controller::Instance(), menu);

    SceneManager::LoadScene("Match");
    Step();
    Controller* match = Controller::Instance();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->scene, "Match");

    SceneManager::Find("Controller")->Destroy();
    Step();
    // The pointer handed out before must not come back once its object is destroyed.
    EXPECT_EQ(Controller::Instance(), nullptr);
}

TEST_F(EngineSceneManager, SingletonFindsAnInactiveOne) {
    auto& holder = Make("Holder");
    // Switched off before the component is added, so the look-up cannot depend on the component
    // ever having been active.
    holder.SetActive(false);
    auto& c = holder.AddChild("Deep").AddComponent<Controller>("Hidden");
    EXPECT_EQ(Controller::Instance(), &c);
}

TEST_F(EngineSceneManager, LoadingAnUnknownSceneKeepsTheCurrentOneAndLogs) {
    LogCapture log;
    SceneManager::LoadSceneNow("Menu");
    SceneManager::LoadScene("Nowhere");
    Step();
    EXPECT_EQ(SceneManager::ActiveScene(), "Menu");
    EXPECT_NE(SceneManager::Find("MenuPanel"), nullptr);
    EXPECT_EQ(log.errors.size(), 1u);
}

class EngineSceneFind : public EngineFixture {
  protected:
    // Scene: Board{Cells{A1, B1}, Walls{A1}}, Hud{Score}, Score; survivor: Dialog{Ok}
    void SetUp() override {
        EngineFixture::SetUp();
        auto& board = Make("Board");
        auto& cells = board.AddChild("Cells");
        cellA1 = &cells.AddChild("A1");
        cells.AddChild("B1");
        wallA1 = &board.AddChild("Walls").AddChild("A1");
        hudScore = &Make("Hud").AddChild("Score");
        Make("Score");
        auto& dialog = Make("Dialog");
        ok = &dialog.AddChild("Ok");
        SceneManager::DontDestroyOnLoad(dialog);
    }
    SceneObject *cellA1 = nullptr, *wallA1 = nullptr, *hudScore = nullptr, *ok = nullptr;
};

TEST_F(EngineSceneFind, ByPathAndBareName) {
    EXPECT_EQ(SceneManager::Find("Board/Cells/A1"), cellA1);
    EXPECT_EQ(SceneManager::Find("Board/Walls/A1"), wallA1);
    // A path may start below the top level, but its parts must belong together: Hud/Cells further
    // down finds nothing although both names exist.
    EXPECT_EQ(SceneManager::Find("Walls/A1"), wallA1);
    EXPECT_EQ(SceneManager::Find("Hud/Score"), hudScore);
    EXPECT_EQ(SceneManager::Find("A1"), cellA1);  // first in tree order
    EXPECT_EQ(SceneManager::Find("Dialog/Ok"), ok);
    EXPECT_EQ(SceneManager::Find("Ok"), ok);
    EXPECT_EQ(SceneManager::Find("Board/Cells/C9"), nullptr);
    EXPECT_EQ(SceneManager::Find("Hud/Cells"), nullptr);
    EXPECT_EQ(SceneManager::Find("Nothing"), nullptr);
}

TEST_F(EngineSceneFind, BareNameIsTheFirstInTreeOrder) {
    // "Score" exists under Hud (earlier in tree order) and at the top level (shallower).
    EXPECT_EQ(SceneManager::Find("Score"), hudScore);
}

TEST_F(EngineSceneFind, PathOfAnObjectFindsIt) {
    // Two of these share the name A1, so Path() has to carry enough parents to tell them apart.
    for (SceneObject* o : {cellA1, wallA1, hudScore})
        EXPECT_EQ(SceneManager::Find(o->Path()), o) << o->Path();
}

}  // namespace
