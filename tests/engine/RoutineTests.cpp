/*
 * Checks when coroutines started on a component resume, and what ends them. StartRoutine runs a
 * routine at once up to its first wait; after that the fixture's Step advances whole frames, and
 * the routines write the current frame number, or a word, into containers owned by the test, which
 * are compared afterwards. Those containers are reached through plain pointers, so they have to
 * outlive the resumes that write to them. FrameGuard shows when a coroutine's frame is released,
 * which separates a routine that is gone from one that is merely paused.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Routine.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Marks = std::vector<int64_t>;

void Mark(Marks* marks) {
    marks->push_back(Time::frameCount);
}

// Sets a flag when the coroutine frame that holds it is released, i.e. when a routine is really gone.
struct FrameGuard {
    bool* released;
    ~FrameGuard() { *released = true; }
};

class Host : public Behaviour {
  public:
    std::function<void(Host&)> onUpdate;
    void Update(float) override {
        if (onUpdate) onUpdate(*this);
    }
    // Id of the routine under test, for stopping itself by number; 0 is also what StartRoutine
    // returns when it starts nothing.
    int selfId = 0;
};

Routine ThreeFrames(Marks* m) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        Mark(m);
    }
}

Routine Seconds(Marks* m) {
    co_await WaitSeconds{0.5};
    Mark(m);
    // The second wait counts from the resume at frame 30, not from the start, so 15 more frames
    // give 45.
    co_await WaitSeconds{0.25};
    Mark(m);
}

Routine Until(Marks* m) {
    co_await WaitUntil{[] { return Time::frameCount >= 5; }};
    Mark(m);
    // A condition that already holds does not cost a frame.
    co_await WaitUntil{[] { return true; }};
    Mark(m);
}

Routine TwoFrameChild(Marks* m) {
    co_await NextFrame{};
    Mark(m);
    co_await NextFrame{};
    Mark(m);
}

Routine AwaitsChild(Marks* m) {
    Mark(m);
    // The child runs at once up to its own first wait, and its last mark and the parent's next one
    // fall in the same frame: started at 0, the marks are 0, then 1 and 2 from the child, 2 from
    // the parent and 2 + 30 = 32 after the half second.
    co_await TwoFrameChild(m);
    Mark(m);
    co_await WaitSeconds{0.5};
    Mark(m);
}

struct WaitCase {
    const char* name;
    Routine (*make)(Marks*);
    Marks frames;  // frame counts at which the marks are written
};

class EngineRoutineWaits : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(EngineRoutineWaits, ResumesAtTheExpectedFrames) {
    auto& host = Make("Host").AddComponent<Host>();
    Marks marks;
    host.StartRoutine(GetParam().make(&marks));
    Step(60);
    EXPECT_THAT(marks, ElementsAreArray(GetParam().frames));
    EXPECT_EQ(host.RunningRoutines(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Waits, EngineRoutineWaits,
                         ::testing::Values(WaitCase{"NextFrame", ThreeFrames, {1, 2, 3}},
                                           // 0.5 s is 30 frames of 1/60 s, then 15 more
                                           WaitCase{"WaitSeconds", Seconds, {30, 45}},
                                           WaitCase{"WaitUntil", Until, {5, 5}},
                                           // the parent goes on in the frame its child ends
                                           WaitCase{"ChildRoutine", AwaitsChild, {0, 1, 2, 2, 32}}),
                         [](const auto& info) { return std::string(info.param.name); });

class EngineRoutine : public EngineFixture {};

TEST_F(EngineRoutine, StartedInsideAFrameWaitsForTheNextOne) {
    auto& host = Make("Host").AddComponent<Host>();
    Marks marks;
    host.onUpdate = [&](Host& h) {
        // Routines resume after the updates, so this one is started just before the resumes of
        // frame 2. It must still wait a full frame: the marks are 3, 4, 5 and not 2, 3, 4.
        if (Time::frameCount == 2) h.StartRoutine(ThreeFrames(&marks));
    };
    Step(6);
    EXPECT_THAT(marks, ElementsAre(3, 4, 5));
}

Routine UntilFlag(const bool* flag, Marks* m) {
    co_await WaitUntil{[flag] { return *flag; }};
    Mark(m);
}

TEST_F(EngineRoutine, ResumesAfterTheUpdatesOfItsFrame) {
    auto& host = Make("Host").AddComponent<Host>();
    bool flag = false;
    Marks marks;
    // True only between the update of frame 3 and that of frame 4. Had routines resumed before the
    // updates, the condition would first be seen as true in frame 4 and the mark would be 4.
    host.onUpdate = [&](Host&) { flag = Time::frameCount == 3; };
    host.StartRoutine(UntilFlag(&flag, &marks));
    Step(5);
    EXPECT_THAT(marks, ElementsAre(3));
}

Routine Forever(Marks* m, bool* released) {
    FrameGuard guard{released};
    for (;;) {
        co_await NextFrame{};
        Mark(m);
    }
}

Routine ForeverChild(Marks* m, bool* released) {
    FrameGuard guard{released};
    // The child gets the second flag, so the caller has to pass an array of at least two.
    co_await Forever(m, released + 1);
}

enum class Ending { DestroyObject, DestroyParent, SwitchObjectOff, SwitchParentOff, StopAll };

class EngineRoutineEnds : public EngineFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(EngineRoutineEnds, WithItsComponent) {
    auto& parent = Make("Parent");
    auto& object = parent.AddChild("Object");
    auto& host = object.AddComponent<Host>();
    Marks marks, childMarks;
    bool released = false;
    bool childReleased[2] = {false, false};
    host.StartRoutine(Forever(&marks, &released));
    host.StartRoutine(ForeverChild(&childMarks, childReleased));
    Step(2);
    ASSERT_THAT(marks, ElementsAre(1, 2));

    switch (GetParam()) {
        case Ending::DestroyObject:
            object.Destroy();
            break;
        case Ending::DestroyParent:
            parent.Destroy();
            break;
        case Ending::SwitchObjectOff:
            object.SetActive(false);
            break;
        case Ending::SwitchParentOff:
            parent.SetActive(false);
            break;
        case Ending::StopAll:
            host.StopAllRoutines();
            break;
    }
    Step(3);
    // Switching back on must not revive a routine that ended with the switch-off. After the
    // destroy cases, object and parent are not touched again.
    if (GetParam() == Ending::SwitchObjectOff) object.SetActive(true);
    if (GetParam() == Ending::SwitchParentOff) parent.SetActive(true);
    Step(3);

    EXPECT_THAT(marks, ElementsAre(1, 2));
    EXPECT_THAT(childMarks, ElementsAre(1, 2));
    // Unchanged marks alone could also mean a paused routine; the flags prove that the frames are
    // gone.
    EXPECT_TRUE(released);
    EXPECT_TRUE(childReleased[0]);
    EXPECT_TRUE(childReleased[1]);
}

INSTANTIATE_TEST_SUITE_P(Endings, EngineRoutineEnds,
                         ::testing::Values(Ending::DestroyObject, Ending::DestroyParent,
                                           Ending::SwitchObjectOff, Ending::SwitchParentOff,
                                           Ending::StopAll));

// How a routine ends itself (and perhaps its siblings) from inside one of its own steps.
enum class Inside { StopOwn, StopAll, DestroyObject, SwitchObjectOff };

void EndFromInside(Host& host, Inside how) {
    switch (how) {
        case Inside::StopOwn:
            // selfId is the outermost routine's id, also when this is called from a child, so
            // stopping it has to take the child along.
            host.StopRoutine(host.selfId);
            break;
        case Inside::StopAll:
            host.StopAllRoutines();
            break;
        case Inside::DestroyObject:
            host.gameObject().Destroy();
            break;
        case Inside::SwitchObjectOff:
            host.gameObject().SetActive(false);
            break;
    }
}

Routine EndsItself(Host* host, Inside how, std::vector<std::string>* j, bool* released) {
    FrameGuard guard{released};
    // This wait is needed for StopOwn: the code before it runs inside StartRoutine, when selfId
    // has not been assigned yet.
    co_await NextFrame{};
    j->push_back("before");
    EndFromInside(*host, how);
    // The step in progress runs to its next wait; only what follows is cut off.
    j->push_back("after");
    co_await NextFrame{};
    j->push_back("resumed");
}

Routine EndsItselfInChild(Host* host, Inside how, std::vector<std::string>* j, bool* released) {
    co_await EndsItself(host, how, j, released);
    j->push_back("parent resumed");
}

Routine Sibling(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

struct InsideCase {
    Inside how;
    bool inChild;
};

class EngineRoutineStopsInside : public EngineFixture, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(EngineRoutineStopsInside, EndsWithoutResumingAndSiblingsFollowTheirComponent) {
    auto [how, inChild] = GetParam();
    auto& host = Make("Host").AddComponent<Host>();
    std::vector<std::string> journal;
    bool released = false;
    int before = 0, after = 0;
    // Siblings are started on both sides of the routine under test because routines resume in
    // starting order: with StopAll in frame 1, the first has already ticked once and the last has
    // not ticked.
    host.StartRoutine(Sibling(&before));
    host.selfId = host.StartRoutine(inChild ? EndsItselfInChild(&host, how, &journal, &released)
                                            : EndsItself(&host, how, &journal, &released));
    host.StartRoutine(Sibling(&after));

    Step(4);

    EXPECT_THAT(journal, ElementsAre("before", "after"));
    EXPECT_TRUE(released);
    // Stopping its own routine leaves the siblings running; the other ways end all of the component's
    // routines at once, so the sibling after it in the same frame does not run either.
    bool siblingsRun = how == Inside::StopOwn;
    EXPECT_EQ(before, siblingsRun ? 4 : 1);
    EXPECT_EQ(after, siblingsRun ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineRoutineStopsInside,
    ::testing::Values(InsideCase{Inside::StopOwn, false}, InsideCase{Inside::StopAll, false},
                      InsideCase{Inside::DestroyObject, false}, InsideCase{Inside::SwitchObjectOff, false},
                      InsideCase{Inside::StopOwn, true}, InsideCase{Inside::StopAll, true},
                      InsideCase{Inside::DestroyObject, true}, InsideCase{Inside::SwitchObjectOff, true}));

Routine StopsBeforeItsFirstWait(Host* host, bool* resumed) {
    // Runs inside StartRoutine, before the caller has an id, so stopping has to reach a routine
    // that is still in its first run.
    host->StopAllRoutines();
    co_await NextFrame{};
    *resumed = true;
}

TEST_F(EngineRoutine, StoppedDuringItsFirstRunNeverResumes) {
    auto& host = Make("Host").AddComponent<Host>();
    bool resumed = false;
    host.StartRoutine(StopsBeforeItsFirstWait(&host, &resumed));
    Step(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(host.RunningRoutines(), 0u);
}

TEST_F(EngineRoutine, DoesNotStartOnAnInactiveObject) {
    auto& object = Make("Off");
    auto& host = object.AddComponent<Host>();
    object.SetActive(false);
    Marks marks;
    // A return of 0 means refused. The routine is dropped rather than put off, so activating the
    // object later produces no marks.
    EXPECT_EQ(host.StartRoutine(ThreeFrames(&marks)), 0);
    object.SetActive(true);
    Step(4);
    EXPECT_THAT(marks, IsEmpty());
}

Routine Throws(Marks* m) {
    co_await NextFrame{};
    Mark(m);
    throw std::runtime_error("boom");
}

TEST_F(EngineRoutine, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    auto& host = Make("Host").AddComponent<Host>();
    Marks failing, other;
    host.StartRoutine(Throws(&failing));
    host.StartRoutine(ThreeFrames(&other));
    Step(4);
    EXPECT_THAT(failing, ElementsAre(1));
    // The second routine follows the failing one in the same frame, so its mark at 1 shows that
    // the exception did not cut the round short.
    EXPECT_THAT(other, ElementsAre(1, 2, 3));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_THAT(log.errors[0], ::testing::HasSubstr("boom"));
}

}  // namespace
