/*
 * Feeds pointer positions to Input and checks which object is hit and which callbacks follow.
 * EngineInput builds targets that carry both a click counter and a PointerProbe, so a test can
 * compare the number of clicks with the order of calls. Input remembers the pressed object between
 * calls, so a gesture is PointerDown, then moves if wanted, then PointerUp. EngineScroll and
 * EngineScrollPanel put such targets in a list, where a drag changes the offset of the ScrollView
 * instead of clicking. Y grows upwards throughout.
 */
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/Widgets.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records the pointer calls its object receives.
class PointerProbe : public Behaviour {
  public:
    std::vector<std::string> calls;
    // The sum of all drag deltas, which leaves out movement made before the drag began.
    Vector2 dragged;
    void OnPress(bool pressed) override { calls.push_back(pressed ? "press" : "release"); }
    void OnClick() override { calls.push_back("click"); }
    void OnDrag(Vector2 delta) override {
        calls.push_back("drag");
        dragged = dragged + delta;
    }
    void OnDragEnd() override { calls.push_back("dragEnd"); }
};

class EngineInput : public EngineFixture {
  protected:
    // Handles for one button. The scene owns the object and its components, while the counter
    // belongs to the fixture and outlives a destroyed object.
    struct Target {
        SceneObject* object;
        Button* button;
        PointerProbe* probe;
        int* clicks;
    };
    // Each counter has its own heap allocation, so the pointers held by click handlers stay valid
    // when this vector grows.
    std::vector<std::unique_ptr<int>> counters;

    // A button of the given size centred at `at` (local to parent).
    Target AddButton(SceneObject& parent, const std::string& name, Vector2 at, Vector2 size = {100, 100},
                     int depth = 0) {
        // The sprite supplies the depth that decides which of two overlapping targets is on top,
        // and the collider supplies the area that can be hit.
        auto& o = parent.AddChild(name);
        o.transform.localPosition = at;
        o.AddComponent<Sprite>().depth = depth;
        o.AddComponent<BoxCollider>().size = size;
        auto& button = o.AddComponent<Button>();
        auto& probe = o.AddComponent<PointerProbe>();
        counters.push_back(std::make_unique<int>(0));
        int* clicks = counters.back().get();
        button.onClick.push_back([clicks] { ++*clicks; });
        return {&o, &button, &probe, clicks};
    }
    static void Tap(Vector2 p) {
        Input::PointerDown(p);
        Input::PointerUp(p);
    }
};

TEST_F(EngineInput, TapOnAButtonClicksItOnce) {
    auto play = AddButton(SceneManager::Root(), "Play", {540, 960}, {300, 120});
    std::vector<std::pair<SceneObject*, bool>> presses;
    Input::OnPress().Add([&](SceneObject* o, bool down) { presses.emplace_back(o, down); });

    // The button spans x 390 to 690 and y 900 to 1020, so this point lies just inside its upper
    // right corner.
    Input::PointerDown({680, 1010});
    EXPECT_TRUE(play.button->pressed());
    Input::PointerUp({680, 1010});
    EXPECT_FALSE(play.button->pressed());
    EXPECT_EQ(*play.clicks, 1);
    // The release arrives before the click. The global OnPress event reports both the press and
    // the release, with the same object.
    EXPECT_THAT(play.probe->calls, ElementsAre("press", "release", "click"));
    EXPECT_THAT(presses, ElementsAre(std::pair{play.object, true}, std::pair{play.object, false}));

    Tap({700, 960});  // just outside the right edge
    EXPECT_EQ(*play.clicks, 1);
    EXPECT_EQ(Input::HitTest({700, 960}), nullptr);
}

TEST_F(EngineInput, ReleasingAwayFromThePressedObjectIsNoClick) {
    auto play = AddButton(SceneManager::Root(), "Play", {540, 960});
    Input::dragThreshold = 1000;  // a move that is not a drag
    Input::PointerDown({540, 960});
    // The pointer ends 240 above the centre, well outside the button's half height of 50 but under
    // the raised threshold. The missing click is therefore due to where the release happens, not
    // to a drag.
    Input::PointerMove({540, 1200});
    Input::PointerUp({540, 1200});
    Input::dragThreshold = 12;
    EXPECT_EQ(*play.clicks, 0);
    EXPECT_THAT(play.probe->calls, ElementsAre("press", "release"));
}

TEST_F(EngineInput, UnreachableButtonsAreNotHit) {
    // Both buttons share a place and a depth, so Front wins as the later sibling until something
    // takes it out of reach.
    auto back = AddButton(SceneManager::Root(), "Back", {540, 960});
    auto front = AddButton(SceneManager::Root(), "Front", {540, 960});
    struct Case {
        const char* name;
        std::function<void()> makeUnreachable;
        std::function<void()> undo;
    } cases[] = {
        {"button disabled", [&] { front.button->SetEnabled(false); },
         [&] { front.button->SetEnabled(true); }},
        {"collider off", [&] { front.object->GetComponent<BoxCollider>()->SetEnabled(false); },
         [&] { front.object->GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"object off", [&] { front.object->SetActive(false); }, [&] { front.object->SetActive(true); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.makeUnreachable();
        // The tap must pass through to Back: an unreachable button neither clicks nor blocks what
        // lies behind it.
        Tap({540, 960});
        EXPECT_EQ(*front.clicks, 0);
        EXPECT_EQ(*back.clicks, 1);
        c.undo();
        *back.clicks = 0;
    }
    // With every undo applied, Front takes the tap again, which shows that each way of switching
    // it off can be reversed.
    Tap({540, 960});
    EXPECT_EQ(*front.clicks, 1);
    EXPECT_EQ(*back.clicks, 0);
}

TEST_F(EngineInput, DisabledButtonIgnoresAClickSentToIt) {
    auto b = AddButton(SceneManager::Root(), "B", {0, 0});
    b.button->SetEnabled(false);
    // Called directly, without a hit test, so the button's own check of its enabled state is what
    // stops the click.
    b.button->OnClick();
    EXPECT_EQ(*b.clicks, 0);
    EXPECT_EQ(b.button->RestingColor(), b.button->disabledColor);
}

TEST_F(EngineInput, TopmostByDepthThenTreeOrder) {
    auto& root = SceneManager::Root();
    auto high = AddButton(root, "High", {0, 0}, {100, 100}, 5);
    // Added after High at the same place, so tree order alone would pick Low; depth 5 against 1
    // must decide first.
    AddButton(root, "Low", {0, 0}, {100, 100}, 1);
    auto parent = AddButton(root, "Parent", {300, 0}, {100, 100}, 2);
    // Its position is local to the parent, so it lands on the parent's centre at (300, 0).
    auto child = AddButton(*parent.object, "Child", {0, 0}, {100, 100}, 2);
    AddButton(root, "First", {600, 0}, {100, 100}, 3);
    auto second = AddButton(root, "Second", {600, 0}, {100, 100}, 3);
    // Has the same depth as UnderDialog, so only its place under the persistent root can put it on
    // top.
    auto dialog = AddButton(SceneManager::Persistent(), "Dialog", {900, 0}, {100, 100}, 0);
    AddButton(root, "UnderDialog", {900, 0}, {100, 100}, 0);

    EXPECT_EQ(Input::HitTest({10, 10}), high.object);     // higher depth though earlier
    EXPECT_EQ(Input::HitTest({310, 10}), child.object);   // same depth: the child draws later
    EXPECT_EQ(Input::HitTest({610, 10}), second.object);  // same depth: later sibling
    EXPECT_EQ(Input::HitTest({910, 10}), dialog.object);  // survivors draw over the scene
}

TEST_F(EngineInput, DragPastTheThresholdIsADragNotAClick) {
    auto wall = AddButton(SceneManager::Root(), "Wall", {540, 960}, {400, 400});
    std::vector<SceneObject*> ends;
    Input::OnDragEnd().Add([&](SceneObject* o) { ends.push_back(o); });

    Input::PointerDown({540, 960});
    Input::PointerMove({545, 960});  // within the threshold of 12
    EXPECT_FALSE(Input::Dragging());
    // Now 20 from the press and past the threshold, so the drag starts here.
    Input::PointerMove({560, 960});
    EXPECT_TRUE(Input::Dragging());
    Input::PointerMove({560, 990});
    Input::PointerUp({560, 990});

    EXPECT_EQ(*wall.clicks, 0);
    EXPECT_THAT(wall.probe->calls, ElementsAre("press", "drag", "drag", "release", "dragEnd"));
    // The first delta runs from the last move, not from the press: 560 - 545 = 15. The second move
    // adds (0, 30).
    EXPECT_EQ(wall.probe->dragged, (Vector2{15, 30}));
    EXPECT_THAT(ends, ElementsAre(wall.object));
    EXPECT_FALSE(Input::Dragging());
    EXPECT_EQ(Input::Pressed(), nullptr);
}

TEST_F(EngineInput, PressedObjectDestroyedBeforeReleaseGetsNothingMore) {
    auto b = AddButton(SceneManager::Root(), "B", {0, 0});
    std::vector<std::pair<SceneObject*, bool>> presses;
    Input::OnPress().Add([&](SceneObject* o, bool down) { presses.emplace_back(o, down); });
    int dragEnds = 0;
    Input::OnDragEnd().Add([&](SceneObject*) { ++dragEnds; });

    Input::PointerDown({0, 0});
    b.object->Destroy();
    // Lets a frame pass so that the destruction is carried out before the pointer moves again.
    Step();
    // Far enough to start a drag if the pressed object were still there.
    Input::PointerMove({100, 100});
    Input::PointerUp({0, 0});

    // The counter is still readable because the fixture owns it, not the destroyed button.
    EXPECT_EQ(*b.clicks, 0);
    EXPECT_EQ(dragEnds, 0);
    // The release is still announced to listeners, but with a null object, so a listener must
    // accept null.
    EXPECT_THAT(presses,
                ElementsAre(std::pair{b.object, true}, std::pair<SceneObject*, bool>{nullptr, false}));
    EXPECT_EQ(Input::Pressed(), nullptr);
}

// The second player sees the board turned half a turn: the cell drawn at a point is the one hit there.
TEST_F(EngineInput, HitsThroughATurnedBoard) {
    auto& board = Make("Board");
    board.transform.localPosition = {540, 960};
    board.transform.localRotation = 180;
    board.transform.localScale = {2, 2, 1};
    auto near = AddButton(board, "Near", {-100, -50}, {40, 20});
    auto far = AddButton(board, "Far", {100, 50}, {40, 20});

    // Far goes to (540 - 200, 960 - 100) = (340, 860). With the scale but no turn, Near would be
    // there instead, so a missed rotation swaps the two results. The last point, (340, 1060),
    // would be hit if only one axis were flipped.
    struct Case {
        Vector2 point;
        SceneObject* expected;
    } cases[] = {
        {{740, 1060}, near.object},  // (-100, -50) turned and doubled: (+200, +100) from the centre
        {{340, 860}, far.object},    {{740 + 39, 1060 + 19}, near.object},  // the doubled collider is 80 x 40
        {{740 + 41, 1060}, nullptr}, {{740, 1060 + 21}, nullptr},          {{340, 1060}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Input::HitTest(c.point), c.expected) << c.point.x << "," << c.point.y;
    Tap({340, 860});
    EXPECT_EQ(*far.clicks, 1);
    EXPECT_EQ(*near.clicks, 0);
}

TEST_F(EngineInput, ColliderCentreTurnsWithTheBoard) {
    auto& board = Make("Board");
    board.transform.localPosition = {540, 960};
    board.transform.localRotation = 180;
    auto cell = AddButton(board, "Cell", {0, 0}, {20, 20});
    // The offset is in the cell's own space: half a turn makes (100, 0) into (-100, 0), so the hit
    // area is centred at x = 440. If the rotation were ignored it would be at 640, which must
    // miss.
    cell.object->GetComponent<BoxCollider>()->center = {100, 0};
    EXPECT_EQ(Input::HitTest({440, 960}), cell.object);
    EXPECT_EQ(Input::HitTest({640, 960}), nullptr);
}

// A list of ten 100-high rows in a view 300 high at (540, 960): rows 0 to 2 show, the rest lie below.
class EngineScroll : public EngineInput {
  protected:
    ScrollView* scroll = nullptr;
    std::vector<Target> rows;
    void SetUp() override {
        // The base fixture is set up first, because the list is built in its scene.
        EngineInput::SetUp();
        auto& view = Make("List");
        view.transform.localPosition = {540, 960};
        scroll = &view.AddComponent<ScrollView>();
        // In world coordinates the view covers x 340 to 740 and y 810 to 1110.
        scroll->size = {400, 300};
        for (int i = 0; i < 10; ++i)
            rows.push_back(AddButton(view, "Row" + std::to_string(i), {0, 100.0f - 100.0f * i}, {400, 100}));
    }
};

TEST_F(EngineScroll, RowsAreHitWhereTheyAreShownAndOnlyInsideTheView) {
    EXPECT_EQ(Input::HitTest({540, 1060}), rows[0].object);
    EXPECT_EQ(Input::HitTest({540, 760}), nullptr);  // row 3 lies there, hidden below the view

    // A positive offset moves the content up: row i is now centred at y = 1060 - 100 * i + 300,
    // which puts row 3 at 1060 and row 5 at 860.
    scroll->Scroll({0, 300});
    EXPECT_EQ(scroll->offset, (Vector2{0, 300}));
    EXPECT_EQ(Input::HitTest({540, 1060}), rows[3].object);
    EXPECT_EQ(Input::HitTest({540, 860}), rows[5].object);
    EXPECT_EQ(Input::HitTest({540, 1160}), nullptr);  // row 2 moved up out of the view
    Tap({540, 960});
    EXPECT_EQ(*rows[4].clicks, 1);
    // Row 1 was at this point before the scroll, so a hit test using unscrolled positions would
    // have clicked it.
    EXPECT_EQ(*rows[1].clicks, 0);
}

TEST_F(EngineScroll, ScrollingStopsAtTheEndsOfTheContent) {
    // The steps build on each other. Ten rows are 1000 high in a view of 300, so the offset stays
    // between 0 and 700: 5000 stops at 700, then -200 gives 500.
    struct Case {
        float by, offset;
    } cases[] = {{-50, 0}, {5000, 700}, {-200, 500}, {-5000, 0}};
    for (auto c : cases) {
        scroll->Scroll({0, c.by});
        EXPECT_EQ(scroll->offset.y, c.offset) << c.by;
        EXPECT_EQ(scroll->offset.x, 0);  // the rows are as wide as the view
    }
    // Leaves rows 0 to 2, exactly 300 high, so there is no range left to scroll.
    for (size_t i = 3; i < rows.size(); ++i) rows[i].object->SetActive(false);
    scroll->Scroll({0, 100});
    EXPECT_EQ(scroll->offset.y, 0);  // what is left fits
}

TEST_F(EngineScroll, DraggingARowScrollsWithoutClickingAndTheWheelScrollsTheViewUnderThePointer) {
    Input::PointerDown({540, 1060});
    // A move of 40 passes the threshold at once, so the whole distance counts: 40 + 160 = 200. The
    // pointer ends above the view's top edge at 1110, and the drag still goes on.
    Input::PointerMove({540, 1100});
    Input::PointerMove({540, 1260});
    Input::PointerUp({540, 1260});
    EXPECT_EQ(scroll->offset.y, 200);
    EXPECT_EQ(*rows[0].clicks, 0);
    EXPECT_THAT(rows[0].probe->calls, ElementsAre("press", "drag", "drag", "release", "dragEnd"));

    Input::Scroll({540, 1300}, {0, 100});  // above the view
    EXPECT_EQ(scroll->offset.y, 200);
    // Inside the view, so the wheel takes the offset from 200 to 200 - 150 = 50.
    Input::Scroll({540, 900}, {0, -150});
    EXPECT_EQ(scroll->offset.y, 50);
}

// The list of EngineScroll in a panel: a backdrop behind it and, in each row, a button narrower than
// the row, so rows have gaps at their sides; the list sits in a panel whose backdrop takes the presses
// that reach no row.
class EngineScrollPanel : public EngineInput {
  protected:
    ScrollView* scroll = nullptr;
    Target backdrop{};
    std::vector<Target> rows;
    std::vector<Target> buttons;
    void SetUp() override {
        EngineInput::SetUp();
        auto& panel = Make("Panel");
        // Covers the whole area around the list at depth 30, below the rows at 32 and the buttons
        // at 33, so it gets a press only where no button lies.
        backdrop = AddButton(panel, "Backdrop", {540, 960}, {1080, 1920}, 30);
        auto& view = panel.AddChild("List");
        view.transform.localPosition = {540, 960};
        scroll = &view.AddComponent<ScrollView>();
        scroll->size = {400, 300};
        for (int i = 0; i < 10; ++i) {
            // The rows are spaced 120 apart: a 20-high gap between each two.
            auto& row = view.AddChild("Row" + std::to_string(i));
            row.transform.localPosition = {0, 100.0f - 120.0f * i};
            // A row has a sprite but no collider, so a press beside its button falls through to
            // the backdrop.
            row.AddComponent<Sprite>().depth = 32;
            buttons.push_back(AddButton(row, "Buy", {100, 0}, {100, 60}, 33));
        }
    }
    // Moves in two halves, each of which must exceed the drag threshold for the full distance to
    // scroll. The tests use 200, so each half is 100.
    static void Drag(Vector2 from, Vector2 to) {
        Input::PointerDown(from);
        Input::PointerMove({from.x, (from.y + to.y) / 2});
        Input::PointerMove(to);
        Input::PointerUp(to);
    }
};

TEST_F(EngineScrollPanel, ADragFromAGapOrAButtonScrollsTheListAndATapStillPressesTheButton) {
    // Row 0 covers y 1010 to 1110 and row 1 covers 890 to 990, so 1000 is in the gap. The first
    // button covers x 590 to 690, so 400 is beside it and 640 is its centre.
    struct Case {
        const char* name;
        Vector2 from;
    } cases[] = {
        {"between two rows", {540, 1000}},
        {"beside a button", {400, 1060}},
        {"on a button", {640, 1060}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the top, so that each case measures its own 200.
        scroll->ResetPosition();
        Drag(c.from, {c.from.x, c.from.y + 200});
        // In the first two cases the pressed object is the backdrop, which is outside the list,
        // yet the list under the pointer scrolls.
        EXPECT_EQ(scroll->offset.y, 200);
        EXPECT_EQ(*buttons[0].clicks, 0);
    }
    // The backdrop took two of those presses, but a press that became a drag gives it no click.
    EXPECT_EQ(*backdrop.clicks, 0);

    scroll->ResetPosition();
    Tap({640, 1060});
    EXPECT_EQ(*buttons[0].clicks, 1);
    Tap({540, 1000});
    EXPECT_EQ(*backdrop.clicks, 1) << "a tap between the rows reaches what lies behind, as before";
    EXPECT_EQ(scroll->offset.y, 0);
}

TEST_F(EngineScrollPanel, AListBeneathADialogOrOutsideThePressIsNotDragged) {
    Drag({540, 1300}, {540, 1500});  // above the view, on the backdrop
    EXPECT_EQ(scroll->offset.y, 0);
    auto& dialog = Make("Dialog");
    // Depth 50 puts this above the list's buttons at 33. The next drag starts in the same gap that
    // scrolls the list when nothing covers it, so the dialog alone makes the difference.
    AddButton(dialog, "DialogBackdrop", {540, 960}, {1080, 1920}, 50);
    Drag({540, 1000}, {540, 1200});
    EXPECT_EQ(scroll->offset.y, 0);
}

}  // namespace
