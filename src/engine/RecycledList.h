#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/Behaviour.h"

class Grid;
class ScrollView;

// A long list shown through a few rows. On the object of a Grid inside a ScrollView, it makes rows only
// for the items the view shows, plus kMarginLines lines of the grid on either side, and binds them to
// other items as the list scrolls, each row standing where the grid would lay out its item. So a list
// of 10,000 entries costs what a screenful costs, to build, to walk each frame and to scroll. The view
// is told the whole list's extent, so scrolling reaches every item without measuring the rows.
class RecycledList : public Behaviour {
  public:
    static constexpr int kMarginLines = 2;
    using Make = std::function<SceneObject&(SceneObject& parent)>;     // a new row under parent
    using Bind = std::function<void(SceneObject& row, size_t index)>;  // shows item index in the row

    // Lists count items (0: none; the rows made so far are hidden and kept for the next list).
    void Show(size_t count, Make make, Bind bind);
    // Binds every shown row again, for items that changed in place.
    void Rebind() { Refresh(true); }
    size_t count() const { return count_; }
    // The rows that show an item now, each with its item's index.
    std::vector<std::pair<SceneObject*, size_t>> ShownRows() const;

    void Update(float dt) override;

  private:
    // The items the view shows now, with the margin: [first, last).
    std::pair<size_t, size_t> Wanted() const;
    void Refresh(bool rebindAll);

    Grid* grid_ = nullptr;
    ScrollView* view_ = nullptr;
    size_t count_ = 0;
    Make make_;
    Bind bind_;
    std::vector<SceneObject*> rows_;
    std::vector<size_t> bound_;  // item index of each row; count_ for none
    std::pair<size_t, size_t> shown_{0, 0};
};
