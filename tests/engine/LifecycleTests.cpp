/*
 * Pins down the order in which components receive OnEnable, Start, Update, OnDisable and
 * OnDestroy. Each Probe adds its tag and the name of the call to one shared journal; a test
 * changes the tree or runs frames with Step, then takes the journal and compares it. Switching
 * objects on or off notifies them at once, while Start, Update and OnDestroy come within a Step.
 * The later tests change the tree from inside a probe's handler, while it is being notified.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "Probe.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class EngineLifecycle : public EngineFixture {
  protected:
    std::vector<std::string> journal;
    Probe& Add(SceneObject& o, const std::string& tag) { return o.AddComponent<Probe>(journal, tag); }
    // Empties the journal as it returns it, so each expectation covers only what happened since
    // the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(EngineLifecycle, EnableThenStartOnceBeforeTheFirstUpdate) {
    auto& a = Make("A");
    Add(a, "A");
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Update"));
    // Switching off and on again repeats OnEnable but not Start, which runs once in a component's
    // life.
    a.SetActive(false);
    a.SetActive(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable", "A.Update"));
}

TEST_F(EngineLifecycle, EveryStartOfAFrameRunsBeforeItsFirstUpdate) {
    auto& a = Make("A");
    auto& b = Make("B");
    Add(a, "A");
    Add(b, "B");
    Take();
    Step();
    // Starts form a pass of their own, so B has already started when A gets its first Update.
    EXPECT_THAT(Take(), ElementsAre("A.Start", "B.Start", "A.Update", "B.Update"));
}

TEST_F(EngineLifecycle, SwitchingOnGoesParentsFirstAndOffChildrenFirst) {
    auto& p = Make("P");
    p.SetActive(false);
    auto& c = p.AddChild("C");
    auto& g = c.AddChild("G");
    auto& d = p.AddChild("D");
    auto& off = p.AddChild("Off");
    // Switched off in its own right, so switching P on does not reach it and it shows up in
    // neither list.
    off.SetActive(false);
    for (auto [o, tag] : {std::pair{&p, "P"}, {&c, "C"}, {&g, "G"}, {&d, "D"}, {&off, "Off"}}) Add(*o, tag);
    EXPECT_THAT(Take(), IsEmpty());

    p.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "C.OnEnable", "G.OnEnable", "D.OnEnable"));
    p.SetActive(false);
    // Only parent and child swap places on the way down; siblings keep their order, so C's branch
    // still comes before D.
    EXPECT_THAT(Take(), ElementsAre("G.OnDisable", "C.OnDisable", "D.OnDisable", "P.OnDisable"));
}

TEST_F(EngineLifecycle, ComponentOfAnInactiveObjectWaitsUntilSwitchedOn) {
    auto& parent = Make("Parent");
    auto& object = parent.AddChild("Object");
    parent.SetActive(false);
    Add(object, "O");
    // Under an inactive parent the component is not even enabled, however many frames pass.
    Step(2);
    EXPECT_THAT(Take(), IsEmpty());
    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("O.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("O.Start", "O.Update"));
}

TEST_F(EngineLifecycle, DisabledComponentGetsNeitherStartNorUpdate) {
    auto& probe = Add(Make("A"), "A");
    probe.SetEnabled(false);
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.OnDisable"));
    probe.SetEnabled(true);
    // Disabling before the first frame put Start off without cancelling it.
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.Start", "A.Update"));
}

TEST_F(EngineLifecycle, DestroyLeavesTheTreeAtOnceAndEndsAtTheEndOfTheFrame) {
    auto& killer = Make("Killer");
    auto& p = Make("P");
    auto& c = p.AddChild("C");
    auto& z = Make("Z");
    Add(killer, "K").onUpdate = [&](Probe&) {
        // The first frame gets the Starts out of the way; the destruction then falls in the middle
        // of the second, after K's turn and before those of P, C and Z.
        if (Time::frameCount != 2) return;
        p.Destroy();
        // Neither a second call nor one on a child already leaving with its parent may add another
        // OnDisable or OnDestroy.
        p.Destroy();
        c.Destroy();
        EXPECT_EQ(SceneManager::Root().childCount(), 2u);
        EXPECT_EQ(SceneManager::Find("P"), nullptr);
        EXPECT_EQ(SceneManager::Find("C"), nullptr);
        EXPECT_EQ(p.childCount(), 0u);
    };
    Add(p, "P");
    Add(c, "C");
    Add(z, "Z");
    Step();
    Take();

    Step();
    auto frame = Take();
    ASSERT_EQ(frame.size(), 6u);
    // P and C are disabled inside K's Update and lose their own Update of this frame, while Z
    // keeps its turn. The order of the two OnDestroy calls is left open.
    EXPECT_THAT(std::vector(frame.begin(), frame.begin() + 4),
                ElementsAre("K.Update", "C.OnDisable", "P.OnDisable", "Z.Update"));
    EXPECT_THAT(std::vector(frame.begin() + 4, frame.end()),
                ::testing::UnorderedElementsAre("P.OnDestroy", "C.OnDestroy"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("K.Update", "Z.Update"));
}

TEST_F(EngineLifecycle, DestroyOutsideAFrameEndsAtTheEndOfTheNextOne) {
    auto& a = Make("A");
    Add(a, "A");
    Step();
    Take();
    a.Destroy();
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable"));
    // OnDestroy waits for the end of this frame, but the object gets no Update in it.
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnDestroy"));
}

TEST_F(EngineLifecycle, DestroyingAnInactiveObjectStillRaisesOnDestroyOnce) {
    auto& a = Make("A");
    a.SetActive(false);
    Add(a, "A");
    a.Destroy();
    Step(2);
    // There is no OnDisable, since the component was never enabled, and the second frame does not
    // repeat OnDestroy.
    EXPECT_THAT(Take(), ElementsAre("A.OnDestroy"));
}

// Handlers that change the tree while it is being notified.

TEST_F(EngineLifecycle, OnEnableMayAddComponentsToItsObject) {
    auto& a = Make("A");
    a.SetActive(false);
    // The object gains components while its components are being enabled. Each one, old or new,
    // must be enabled exactly once: 2 + 8 = 10 events.
    Add(a, "First").onEnable = [&](Probe& self) {
        for (int i = 0; i < 8; ++i) Add(self.gameObject(), "Added" + std::to_string(i));
    };
    Add(a, "Second");
    a.SetActive(true);
    auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "First.OnEnable"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Second.OnEnable"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Added7.OnEnable"), 1);
    EXPECT_EQ(events.size(), 10u);
}

TEST_F(EngineLifecycle, OnDisableMayDestroyItsOwnObject) {
    auto& p = Make("P");
    auto& a = p.AddChild("A");
    auto& b = p.AddChild("B");
    Add(p, "P");
    // A leaves the tree while P's children are being switched off; B must not be skipped, nor A
    // disabled twice.
    Add(a, "A").onDisable = [](Probe& self) { self.gameObject().Destroy(); };
    Add(b, "B");
    Take();
    p.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "B.OnDisable", "P.OnDisable"));
    EXPECT_EQ(p.childCount(), 1u);
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnDestroy"));
}

TEST_F(EngineLifecycle, OnDestroyMayDestroyASibling) {
    auto& p = Make("P");
    auto& a = p.AddChild("A");
    auto& b = p.AddChild("B");
    // Runs during the clean-up at the end of the frame, when B is already due to go with P; it
    // must still get just one OnDestroy.
    Add(a, "A").onDestroy = [&](Probe&) { b.Destroy(); };
    Add(b, "B");
    Add(p, "P");
    p.Destroy();
    Take();
    Step();
    auto events = Take();
    EXPECT_THAT(events, ::testing::UnorderedElementsAre("A.OnDestroy", "B.OnDestroy", "P.OnDestroy"));
}

TEST_F(EngineLifecycle, SwitchedBackWhileNotifyingLeavesNoComponentOutOfStep) {
    auto& p = Make("P");
    auto& c = p.AddChild("C");
    p.SetActive(false);
    auto& first = Add(p, "P1");
    Add(p, "P2");
    auto& child = Add(c, "C");

    first.onEnable = [&](Probe& self) {
        self.onEnable = nullptr;
        p.SetActive(false);
    };
    p.SetActive(true);
    // P1's handler switched P off before P2 and C had their turn. They get neither call, and only
    // P1 gets the matching OnDisable.
    EXPECT_THAT(Take(), ElementsAre("P1.OnEnable", "P1.OnDisable"));

    p.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P1.OnEnable", "P2.OnEnable", "C.OnEnable"));

    child.onDisable = [&](Probe& self) {
        self.onDisable = nullptr;
        p.SetActive(true);
    };
    p.SetActive(false);
    // Children go first, so C's handler switches P back on before P1 and P2 are disabled. They
    // stay enabled and hear nothing; only C goes off and on.
    EXPECT_THAT(Take(), ElementsAre("C.OnDisable", "C.OnEnable"));
    EXPECT_TRUE(p.activeInHierarchy());
}

}  // namespace
