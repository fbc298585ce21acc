/*
 * Collects what a scene would draw and reports layout defects in it: missing pictures,
 * untranslated keys, texts that overflow, are too small or overlap, items off screen and controls
 * whose press goes elsewhere. Visit walks the tree and records items and controls, carrying the
 * clip and shift of the scroll views around them. Finish then sorts the items into drawing order,
 * marks the covered ones as not shown and reports on the rest. The order matters, because whether
 * something is covered or overlapped is known only once all roots have been walked.
 */
#include "engine/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>

#include "engine/DrawingMetrics.h"
#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {
constexpr Rect kScreen{0, 0, 1080, 1920};
// Rounding of laid-out pixels; less than this is not a defect anyone sees.
constexpr float kSlack = 1.5f;
// A picture at least this opaque hides what lies wholly under it, or dims it into the background of a
// panel drawn over it.
constexpr float kOpaque = 0.5f;

// Rects that merely share an edge do not intersect: spans 0 to 100 and 100 to 200 give x1 = x0 =
// 100 and so nullopt. A result therefore has a positive width and height.
std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Encloses(const Rect& outer, const Rect& inner, float slack = 0) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// The world box that holds a w x h rectangle centred on a local point of the object, turned with it.
Rect Bounds(const SceneObject& o, Vector2 localCenter, Vector2 localSize, Vector2 shift) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vector2 c :
         {Vector2{-0.5f, -0.5f}, Vector2{0.5f, -0.5f}, Vector2{0.5f, 0.5f}, Vector2{-0.5f, 0.5f}}) {
        // The shift is in world units, so it is added after the transform. Taking the extremes of
        // all four corners handles rotation: a 100 x 50 box turned by 90 degrees gives a 50 x 100
        // box.
        Vector2 p = o.LocalToWorld(localCenter + Vector2{c.x * localSize.x, c.y * localSize.y}) + shift;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// One drawn widget. The pointers borrow from the scene, which must not change while a check runs.
// Problems found while collecting wait here, because an item that turns out to be covered reports
// none of them.
struct Item {
    const Widget* widget;
    const SceneObject* object;
    Vector2 shift;
    std::optional<Rect> clip;
    Rect frame;    // the widget's box
    Rect box;      // what it draws: the box, or for a text the text as laid out
    Rect visible;  // box inside the clip
    std::string text;
    std::vector<std::pair<const char*, std::string>> problems;  // kind and detail, reported when seen
    bool shown = true;
    bool paints = true;  // false for a picture that is missing
};

// An enabled control with the world centre of its collider, the one point at which a press is
// tried.
struct Control {
    const SceneObject* object;
    Vector2 point;
    std::optional<Rect> clip;
};

bool LooksLikeKey(const std::string& text) {
    static const std::regex snakeCase("[a-z][a-z0-9]*(_[a-z0-9]+)+");
    // "play_now" matches the pattern and counts as a key even if the table lacks it. A single word
    // such as "play" counts only if it is a known key whose translation differs from it.
    return std::regex_match(text, snakeCase) || (Localization::Has(text) && Localization::Get(text) != text);
}

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

class Checker {
  public:
    Checker(DrawingMetrics& metrics, std::vector<LayoutFinding>& out) : metrics_(metrics), out_(out) {}

    void Visit(const SceneObject& o, std::optional<Rect> clip, Vector2 shift) {
        // An inactive object hides its whole subtree, so the children are not visited either.
        if (!o.activeSelf() || o.destroyed()) return;
        const ScrollView* scroll = nullptr;
        for (auto& c : o.components()) {
            if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->enabled()) {
                // A scroll view is not an item itself; it only clips and shifts the children.
                // Other widgets on the same object still use the outer clip and shift.
                if (auto* s = dynamic_cast<const ScrollView*>(w))
                    scroll = s;
                else
                    Add(o, *w, clip, shift);
            }
        }
        if (auto* col = o.GetComponent<BoxCollider>(); col && col->enabled() && IsControl(o))
            controls_.push_back({&o, o.LocalToWorld(col->center) + shift, clip});
        if (scroll) {
            Rect view = Bounds(o, {}, scroll->size, shift);
            // With nested views only the common part stays visible. If they do not meet, the clip
            // becomes an empty rect and not nullopt, which would mean no clip at all; nothing
            // intersects an empty rect, so everything below is dropped.
            clip = clip ? Intersect(*clip, view).value_or(Rect{}) : view;
            shift = shift + scroll->ContentShift();
        }
        for (size_t i = 0; i < o.childCount(); ++i) Visit(o.child(i), clip, shift);
    }

    void Finish() {
        // From here on an item's index is its drawing order. The sort must be stable so that
        // widgets of equal depth keep tree order, the later one on top; CoveredBetween,
        // CheckOverlaps and TopAt all rely on this.
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.widget->depth < b.widget->depth; });
        HideCovered();
        for (auto& item : items_) {
            if (!item.shown) continue;
            for (auto& [kind, detail] : item.problems) Report(kind, item, item.frame, "", detail);
            // Only the part inside the clip is tested, so a row scrolled out of its list is not
            // off screen. With the slack, a left edge at -1 passes and one at -2 is reported.
            if (!Encloses(kScreen, item.visible, kSlack))
                Report("offscreen", item, item.visible, "", item.text);
        }
        CheckOverlaps();
        for (auto& c : controls_) CheckControl(c);
    }

  private:
    static bool IsControl(const SceneObject& o) {
        // A button decides alone: when it is disabled the object is no control, just as
        // Input::HitTest passes it over.
        if (auto* b = o.GetComponent<Button>()) return b->isEnabled;
        return o.GetComponent<InputField>() || o.GetComponent<Slider>();
    }

    void Report(const char* kind, const Item& item, Rect box, std::string other, std::string detail) {
        out_.push_back({kind, item.object->Path(), box, std::move(other), std::move(detail)});
    }

    void Add(const SceneObject& o, const Widget& w, std::optional<Rect> clip, Vector2 shift) {
        if (w.color.a <= 0.01f) return;
        Vector3 scale = o.WorldScale();
        Rect frame = Bounds(o, {}, w.size, shift);
        Item item{&w, &o, shift, clip, frame, frame, {}, {}, {}};
        // Mirrored objects have a negative scale, hence the absolute values.
        Vector2 size{w.size.x * std::abs(scale.x), w.size.y * std::abs(scale.y)};
        // Written as a negated condition so that NaN sizes are rejected too, as comparisons with
        // NaN are false. It also rules out a zero scale, by which the text branch divides below.
        if (!(size.x > 0 && size.y > 0 && std::isfinite(frame.x) && std::isfinite(frame.y))) return;
        if (auto* s = dynamic_cast<const Sprite*>(&w)) {
            // A coloured sprite without a picture is meant to be seen (a dimmer, a backdrop) and draws
            // nothing, so it hides nothing either.
            item.paints = !s->spriteName.empty() && metrics_.HasPicture(s->spriteName);
            if (!item.paints) item.problems.emplace_back("missingPicture", s->spriteName);
        } else if (auto* t = dynamic_cast<const TextureWidget*>(&w)) {
            // A texture widget without a name is skipped silently, whereas a sprite without one is
            // reported.
            if (t->textureName.empty()) return;
            item.paints = metrics_.HasPicture(t->textureName);
            if (!item.paints) item.problems.emplace_back("missingPicture", t->textureName);
        } else if (auto* label = dynamic_cast<const Label*>(&w)) {
            if (label->text.empty()) return;
            item.text = label->text;
            if ((!label->key.empty() && !Localization::Has(label->key)) || LooksLikeKey(label->text))
                item.problems.emplace_back("rawKey", label->text);
            // Fitting is done in screen pixels, so font sizes take the vertical scale: size 40 at
            // scale 0.5 is fitted as 20. The size checked below is the one left after any
            // shrinking.
            const FittedText l = FitText(metrics_, label->Drawn(), label->fontSize * std::abs(scale.y),
                                         label->SmallestFontSize() * std::abs(scale.y), size, label->elide);
            if (l.width > size.x + kSlack || l.height > size.y + kSlack)
                item.problems.emplace_back("overflow", label->text);
            if (l.pixelSize < LayoutCheck::kMinTextPixels)
                item.problems.emplace_back("tooSmall", label->text);
            // Placed by its alignment across the box and centred on it vertically.
            float dx = label->alignment == Label::Alignment::Left    ? (l.width - size.x) / 2
                       : label->alignment == Label::Alignment::Right ? (size.x - l.width) / 2
                                                                     : 0;
            // Bounds applies the world scale again, so pixel values are divided by it first. For
            // example, a 200 wide text aligned left in a 500 wide box has dx = (200 - 500) / 2 =
            // -150 and spans -250 to -50 around the centre.
            item.box = Bounds(o, {dx / std::abs(scale.x), 0},
                              {l.width / std::abs(scale.x), l.height / std::abs(scale.y)}, shift);
        } else if (auto* field = dynamic_cast<const InputField*>(&w)) {
            bool empty = field->text.empty();
            item.text =
                empty && !field->placeholder.empty() ? Localization::Get(field->placeholder) : field->text;
            if (empty && !field->placeholder.empty() && !Localization::Has(field->placeholder))
                item.problems.emplace_back("rawKey", field->placeholder);
            // What is typed stays on one line and scrolls; the placeholder is fitted as a label's text is.
            const Vector2 inner{size.x * InputField::kTextWidth, size.y};
            const float px = size.y * InputField::kTextHeight;
            if (!item.text.empty() && px < LayoutCheck::kMinTextPixels)
                item.problems.emplace_back("tooSmall", item.text);
            if (empty && !item.text.empty()) {
                // The placeholder may shrink to half the field's text size before it counts as
                // overflowing.
                const FittedText l = FitText(metrics_, item.text, px, px / 2, inner, false);
                if (l.width > inner.x + kSlack || l.height > inner.y + kSlack)
                    item.problems.emplace_back("overflow", item.text);
            } else if (!empty && metrics_.LineHeight(static_cast<int>(std::lround(px))) > inner.y + kSlack) {
                item.problems.emplace_back("overflow", item.text);
            }
        }
        auto visible = clip ? Intersect(*clip, item.box) : std::optional(item.box);
        // An item wholly outside its clip is forgotten together with its problems, and it cannot
        // cover anything.
        if (!visible) return;
        item.visible = *visible;
        items_.push_back(std::move(item));
    }

    // Whether an opaque picture drawn after item `below` and before item `above` covers all of area.
    bool CoveredBetween(size_t below, size_t above, const Rect& area) const {
        // Both ends are exclusive. A single picture has to cover the whole area; two that cover
        // half each do not add up. Pictures on the lower item's own object are ignored.
        for (size_t k = below + 1; k < above; ++k) {
            const Item& top = items_[k];
            bool picture =
                dynamic_cast<const Sprite*>(top.widget) || dynamic_cast<const TextureWidget*>(top.widget);
            if (picture && top.paints && top.object != items_[below].object &&
                top.widget->color.a >= kOpaque && Encloses(top.visible, area))
                return true;
        }
        return false;
    }

    // What lies wholly under an opaque picture drawn later is not seen.
    void HideCovered() {
        // Each item is tested against everything drawn after it. Whether the covering picture is
        // itself shown is not asked, so the loop's order does not affect the result.
        for (size_t i = 0; i < items_.size(); ++i)
            items_[i].shown = !CoveredBetween(i, items_.size(), items_[i].visible);
    }

    void CheckOverlaps() {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].shown || items_[i].text.empty()) continue;
            // Starting at i + 1 takes each pair once, and the finding names the lower text first.
            for (size_t j = i + 1; j < items_.size(); ++j) {
                if (!items_[j].shown || items_[j].text.empty()) continue;
                auto common = Intersect(items_[i].visible, items_[j].visible);
                // Texts with an opaque picture between them where they meet do not touch on screen.
                bool apart = common && CoveredBetween(i, j, *common);
                // The common area must exceed the slack both ways, so texts that share a strip one
                // pixel high are not reported.
                if (common && common->width > kSlack && common->height > kSlack && !apart)
                    Report("overlap", items_[i], items_[i].visible, items_[j].object->Path(),
                           items_[i].text + " / " + items_[j].text);
            }
        }
    }

    // The topmost seen item at a point among those of objects that pick accepts.
    template <class Pick>
    const Item* TopAt(Vector2 p, Pick&& pick) const {
        const Item* top = nullptr;
        // The last match wins, as later items are drawn on top.
        for (auto& item : items_)
            if (item.shown && item.visible.Contains(p) && pick(item.object)) top = &item;
        return top;
    }

    // Reports a control that looks reachable while a press on it goes to another object. For
    // example, a button of depth 2 has a child label of depth 5, and another object with a
    // collider lies between them at depth 3: the label is seen on top, but HitTest compares 3 with
    // 2 and picks the other object.
    void CheckControl(const Control& c) {
        // A control scrolled out of view or off the screen cannot be pressed at this point, so it
        // is not judged.
        if ((c.clip && !c.clip->Contains(c.point)) || !kScreen.Contains(c.point)) return;
        const Item* top = TopAt(c.point, [](const SceneObject*) { return true; });
        // If something foreign is seen on top, the control does not look pressable here, and that
        // is no finding.
        if (!top || !IsUnder(top->object, c.object)) return;
        SceneObject* taker = Input::HitTest(c.point);
        // A child that takes the press still belongs to the control.
        if (!taker || IsUnder(taker, c.object)) return;
        // The taker must itself show something at this point; an invisible collider is not
        // reported.
        if (!TopAt(c.point, [taker](const SceneObject* o) { return o == taker; })) return;
        const Item* own = TopAt(c.point, [&](const SceneObject* o) { return o == c.object; });
        // A control that shows nothing of its own here is reported with the box of its topmost
        // child item.
        if (!own) own = top;
        Report("covered", *own, own->visible, taker->Path(), "");
    }

    // Both references must outlive the checker; Run keeps the findings in a local declared before
    // it.
    DrawingMetrics& metrics_;
    std::vector<LayoutFinding>& out_;
    std::vector<Item> items_;
    std::vector<Control> controls_;
};
}  // namespace

std::vector<LayoutFinding> LayoutCheck::Run(DrawingMetrics& metrics,
                                            const std::vector<const SceneObject*>& roots) {
    std::vector<LayoutFinding> findings;
    Checker checker(metrics, findings);
    // Null and inactive roots are skipped, and a root's own components are not checked, only its
    // children. One checker takes all roots, so overlaps between them are found, and at equal
    // depth a later root counts as drawn on top.
    for (const SceneObject* root : roots)
        if (root && root->activeSelf())
            for (size_t i = 0; i < root->childCount(); ++i) checker.Visit(root->child(i), std::nullopt, {});
    checker.Finish();
    return findings;
}
