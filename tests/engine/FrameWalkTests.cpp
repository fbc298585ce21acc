// The frame's walk leaves out components with nothing to do each frame, and the tree may change under it.
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "Probe.h"
#include "engine/Routine.h"

using ::testing::ElementsAre;

namespace {

// Overrides nothing: once started it needs no frame.
class Quiet : public Behaviour {};

class EngineFrameWalk : public EngineFixture {
  protected:
    std::vector<std::string> journal;
    Probe& AddProbe(SceneObject& o, const std::string& tag) { return o.AddComponent<Probe>(journal, tag); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    Routine TwoFrames(std::string tag) {
        journal.push_back(tag + ".first");
        co_await NextFrame{};
        journal.push_back(tag + ".second");
    }
};

TEST_F(EngineFrameWalk, AComponentWithNothingToDoLeavesTheWalkOnceStartedAndComesBackForItsRoutines) {
    std::vector<Quiet*> quiet;
    for (int i = 0; i < 200; ++i) quiet.push_back(&Make("Row" + std::to_string(i)).AddComponent<Quiet>());
    AddProbe(Make("Clock"), "Clock");
    Step();
    EXPECT_EQ(SceneManager::Visited(), 201u) << "every component starts";
    Step();
    EXPECT_EQ(SceneManager::Visited(), 1u) << "only the one whose Update does something";

    // Started between frames, a routine brings its component back into the walk until it ends.
    Take();
    quiet[7]->StartRoutine(TwoFrames("Row7"));
    Step();
    EXPECT_EQ(SceneManager::Visited(), 2u);
    Step();
    EXPECT_EQ(SceneManager::Visited(), 1u);
    EXPECT_THAT(Take(), ElementsAre("Row7.first", "Clock.Update", "Row7.second", "Clock.Update"));

    // A component added later is visited for its Start, switched on again it still needs nothing.
    Make("Late").AddComponent<Quiet>();
    quiet[3]->gameObject().SetActive(false);
    quiet[3]->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(SceneManager::Visited(), 2u);
}

TEST_F(EngineFrameWalk, ComponentsAddedRemovedOrDestroyedDuringTheFrameAreTakenAsBefore) {
    auto& a = AddProbe(Make("A"), "A");
    auto& b = AddProbe(Make("B"), "B");
    auto& c = AddProbe(Make("C"), "C");
    auto& quiet = Make("D").AddComponent<Quiet>();
    Step();
    Take();
    a.onUpdate = [&](Probe&) {
        // Added now: started and updated from the next frame.
        AddProbe(Make("New"), "New");
        // Destroyed now: no more Update, its OnDestroy at the end of the frame.
        b.gameObject().Destroy();
        // Switched off now: no Update this frame.
        c.SetEnabled(false);
        // A routine on a component the walk left out goes on as any other: at the next frame.
        quiet.StartRoutine(TwoFrames("D"));
        a.onUpdate = nullptr;
    };
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Update", "New.OnEnable", "B.OnDisable", "C.OnDisable", "D.first",
                                    "B.OnDestroy"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("New.Start", "A.Update", "New.Update", "D.second"));
}

TEST_F(EngineFrameWalk, AComponentDestroyedAfterStartingARoutineInTheFrameIsNotTicked) {
    auto& a = AddProbe(Make("A"), "A");
    auto& quiet = Make("D").AddComponent<Quiet>();
    Step();
    Take();
    a.onUpdate = [&](Probe&) {
        quiet.StartRoutine(TwoFrames("D"));
        quiet.gameObject().Destroy();
        a.onUpdate = nullptr;
    };
    Step();
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Update", "D.first", "A.Update"));
}
}  // namespace
