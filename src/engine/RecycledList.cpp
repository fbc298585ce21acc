#include "engine/RecycledList.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {
ScrollView* EnclosingView(SceneObject& o) {
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (auto* view = p->GetComponent<ScrollView>()) return view;
    return nullptr;
}
}  // namespace

void RecycledList::Show(size_t count, Make make, Bind bind) {
    grid_ = gameObject().GetComponent<Grid>();
    view_ = EnclosingView(gameObject());
    count_ = count;
    make_ = std::move(make);
    bind_ = std::move(bind);
    if (view_) {
        view_->contentExtent.reset();
        if (grid_ && count_ > 0) {
            // The whole list's cells, from the first to the last, in the view's unshifted frame.
            const Vector2 half{grid_->cellWidth / 2, grid_->cellHeight / 2};
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (size_t i : {size_t{0}, count_ - 1}) {
                const Vector3 cell = grid_->CellPosition(static_cast<int>(i));
                for (Vector2 corner : {Vector2{-half.x, -half.y}, Vector2{half.x, half.y}}) {
                    const Vector2 p = view_->gameObject().WorldToLocal(
                        gameObject().LocalToWorld({cell.x + corner.x, cell.y + corner.y}));
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
            }
            view_->contentExtent = Rect{minX, minY, maxX - minX, maxY - minY};
        }
    }
    Refresh(true);
}

std::vector<std::pair<SceneObject*, size_t>> RecycledList::ShownRows() const {
    std::vector<std::pair<SceneObject*, size_t>> out;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (bound_[r] < count_) out.emplace_back(rows_[r], bound_[r]);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

std::pair<size_t, size_t> RecycledList::Wanted() const {
    if (count_ == 0 || !grid_) return {0, 0};
    const size_t perLine = grid_->maxPerLine > 0 ? static_cast<size_t>(grid_->maxPerLine) : 1;
    const size_t lines = (count_ + perLine - 1) / perLine;
    if (!view_) return {0, count_};
    // Lines follow each other at a fixed step: where line 0 and line 1 stand in the view, shifted as
    // shown, tells which lines fall inside it.
    const SceneObject& view = view_->gameObject();
    auto inView = [&](size_t index) {
        const Vector3 cell = grid_->CellPosition(static_cast<int>(index));
        return view.WorldToLocal(gameObject().LocalToWorld({cell.x, cell.y})) + view_->offset;
    };
    const Vector2 first = inView(0);
    const Vector2 step = inView(perLine) - first;
    const bool vertical = std::abs(step.y) >= std::abs(step.x);
    const float along = vertical ? step.y : step.x;
    if (std::abs(along) < 1e-4f) return {0, count_};
    const float start = vertical ? first.y : first.x;
    const float half = (vertical ? view_->size.y : view_->size.x) / 2 +
                       (vertical ? grid_->cellHeight : grid_->cellWidth) / 2;
    // Lines k with |start + k * along| <= half.
    float lo = (-half - start) / along, hi = (half - start) / along;
    if (lo > hi) std::swap(lo, hi);
    const long firstLine = std::max(0L, static_cast<long>(std::ceil(lo)) - kMarginLines);
    const long lastLine =
        std::min(static_cast<long>(lines) - 1, static_cast<long>(std::floor(hi)) + kMarginLines);
    if (lastLine < firstLine) return {0, 0};
    return {static_cast<size_t>(firstLine) * perLine,
            std::min(count_, static_cast<size_t>(lastLine + 1) * perLine)};
}

void RecycledList::Refresh(bool rebindAll) {
    const auto wanted = Wanted();
    if (!rebindAll && wanted == shown_) return;
    shown_ = wanted;
    const size_t need = wanted.second - wanted.first;
    // Rows keep the item they show while it stays wanted; the others take the items not shown yet.
    std::vector<bool> covered(need, false);
    std::vector<size_t> free;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const size_t i = bound_[r];
        if (!rebindAll && i >= wanted.first && i < wanted.second && !covered[i - wanted.first])
            covered[i - wanted.first] = true;
        else
            free.push_back(r);
    }
    size_t nextFree = 0;
    for (size_t k = 0; k < need; ++k) {
        if (covered[k]) continue;
        size_t r;
        if (nextFree < free.size()) {
            r = free[nextFree++];
        } else {
            if (!make_) break;
            rows_.push_back(&make_(gameObject()));
            bound_.push_back(count_);
            r = rows_.size() - 1;
        }
        const size_t index = wanted.first + k;
        bound_[r] = index;
        SceneObject& row = *rows_[r];
        row.transform.localPosition = grid_ ? grid_->CellPosition(static_cast<int>(index)) : Vector3{};
        row.SetActive(true);
        if (bind_) bind_(row, index);
    }
    // A hidden row loses its item's name too, so that a search by name finds only rows showing an item.
    for (; nextFree < free.size(); ++nextFree) {
        bound_[free[nextFree]] = count_;
        rows_[free[nextFree]]->SetActive(false);
        rows_[free[nextFree]]->name.clear();
    }
}

void RecycledList::Update(float) {
    Refresh(false);
}
