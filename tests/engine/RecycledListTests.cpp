/*
 * Checks a list that shows many items with a few rows, moving and refilling them as the view
 * scrolls. The fixture nests a grid with the list inside a scroll view; Show hands the list its
 * item count and callbacks, and Check compares the shown rows with their items. A scroll reaches
 * the rows at the next Step, so tests call Step before Check.
 */
#include "engine/RecycledList.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Widgets.h"

namespace {

// A view 400 high holding a grid of cells 100 x 100; each row's label shows its item's number after the
// list's prefix.
class EngineRecycledList : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject& viewGo = Make("View");
        viewGo.transform.localPosition = {540, 960};
        view = &viewGo.AddComponent<ScrollView>();
        view->size = {300, 400};
        SceneObject& gridGo = viewGo.AddChild("Grid");
        // Puts the first cell's top edge at 150 + 50 = 200, the top of the 400 high view, and its
        // left edge at -150, the view's left side.
        gridGo.transform.localPosition = {-100, 150};
        grid = &gridGo.AddComponent<Grid>();
        grid->cellWidth = grid->cellHeight = 100;
        list = &gridGo.AddComponent<RecycledList>();
    }
    void Show(size_t count) {
        // The list keeps both callbacks for later scrolls and rebinds. The first makes a row and
        // counts it, which tells new rows from reused ones; the second may fill the same row many
        // times and reads prefix at that moment.
        list->Show(
            count,
            [this](SceneObject& parent) -> SceneObject& {
                ++made;
                SceneObject& row = parent.AddChild("Row");
                row.AddComponent<Label>().size = {100, 100};
                return row;
            },
            [this](SceneObject& row, size_t index) {
                row.GetComponent<Label>()->text = prefix + std::to_string(index);
            });
    }
    // Every shown row stands at its item's cell and shows its item; returns the items shown.
    std::vector<size_t> Check() const {
        // Tests take the front and back as the first and last item, so ShownRows has to give the
        // rows in item order.
        std::vector<size_t> items;
        for (auto [row, index] : list->ShownRows()) {
            EXPECT_TRUE(row->activeSelf());
            EXPECT_EQ(row->GetComponent<Label>()->text, prefix + std::to_string(index));
            EXPECT_EQ(row->transform.localPosition, grid->CellPosition(static_cast<int>(index)));
            items.push_back(index);
        }
        return items;
    }
    ScrollView* view = nullptr;
    Grid* grid = nullptr;
    RecycledList* list = nullptr;
    int made = 0;
    std::string prefix;
};

TEST_F(EngineRecycledList, RowsCoverTheViewWithAMarginAndFollowTheScroll) {
    Show(1000);
    // Four rows fill the view; two lines of margin below (none above the first).
    std::vector<size_t> top = Check();
    ASSERT_EQ(top.front(), 0u);
    // The extra 1 is item 4, whose top edge at 400 just touches the bottom of the view.
    EXPECT_EQ(top.size(), 4u + 1 + RecycledList::kMarginLines);
    view->Scroll({0, 450.0f});  // four and a half rows up: rows 4 to 8 show
    Step();
    std::vector<size_t> moved = Check();
    EXPECT_EQ(moved.front(), 4u - RecycledList::kMarginLines);
    EXPECT_EQ(moved.back(), 8u + RecycledList::kMarginLines);
    // Far past the end: the scroll stops where the last row is in view.
    view->Scroll({0, 1e6f});
    Step();
    EXPECT_EQ(Check().back(), 999u) << "the view's extent is the whole list";
    // At most five lines in view plus a margin on both sides, however many items have passed.
    EXPECT_LE(made, 5 + 2 * RecycledList::kMarginLines);
}

TEST_F(EngineRecycledList, AGridOfSeveralPerLineRecyclesWholeLines) {
    grid->arrangement = Grid::Arrangement::Horizontal;
    grid->maxPerLine = 3;
    Show(100);
    std::vector<size_t> items = Check();
    EXPECT_EQ(items.size() % 3, 0u);
    view->Scroll({0, 1000.0f});  // lines 9 (its edge) to 14 show
    Step();
    items = Check();
    EXPECT_EQ(items.front(), 3u * (9 - RecycledList::kMarginLines));
    EXPECT_EQ(items.back(), 3u * (14 + RecycledList::kMarginLines) + 2);
}

TEST_F(EngineRecycledList, AShorterListHidesTheRowsItDoesNotNeedAndKeepsThem) {
    Show(1000);
    const size_t rows = grid->gameObject().childCount();
    Show(2);
    EXPECT_EQ(Check(), (std::vector<size_t>{0, 1}));
    // Rows that are no longer needed stay as children for later use.
    EXPECT_EQ(grid->gameObject().childCount(), rows);
    for (const SceneObject* row : grid->gameObject().children())
        EXPECT_TRUE(row->activeSelf() || row->name.empty()) << "a hidden row is not found by an item's name";
    Show(0);
    EXPECT_TRUE(list->ShownRows().empty());
    EXPECT_FALSE(view->contentExtent);
}

TEST_F(EngineRecycledList, ARebindShowsItemsChangedInPlaceInTheSameRows) {
    Show(1000);
    view->Scroll({0, 450.0f});
    Step();
    const std::vector<size_t> before = Check();
    const int rows = made;
    // The list is not told of this change; its rows keep the old text until Rebind fills them
    // again.
    prefix = "changed ";
    list->Rebind();
    EXPECT_EQ(Check(), before);
    EXPECT_EQ(made, rows);
}
}  // namespace
