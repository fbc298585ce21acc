/*
 * Implements how the widgets change their state: localised label text, clicks, slider values, text
 * editing, grid layout and scrolling. A label's key decides whether Localize may overwrite its
 * text, on request or when the language changes while the label is enabled. InputField keeps caret
 * and selectionAnchor as byte offsets into UTF-8 text; typing and erasing first pull both onto
 * character boundaries with MoveCaret, then change the text through Replace. ScrollView moves
 * nothing but its offset, limited by where the content lies in the view's local frame.
 */
#include "engine/Widgets.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Localization.h"
#include "engine/SceneObject.h"
#include "engine/TextDirection.h"

void Label::SetKey(const std::string& localisationKey) {
    SetFormat(localisationKey, {});
}

// An empty key leaves the text as it was, since Localize then does nothing.
void Label::SetFormat(const std::string& localisationKey, std::vector<std::string> args) {
    key = localisationKey;
    args_ = std::move(args);
    Localize();
}

void Label::SetText(std::string value) {
    // Without the key, a later language change has nothing to look up and the value stays.
    key.clear();
    args_.clear();
    text = std::move(value);
}

std::string Label::Shown() const {
    return Localization::ShownDigits(text);
}

std::string Label::Drawn() const {
    std::string shown = Shown();
    if (shown.empty() || (key.empty() && !sentence)) return shown;
    return TextDirection::ParagraphMark() + shown;
}

void Label::Localize() {
    if (!key.empty()) text = Localization::FormatText(Localization::Get(key), args_);
}

// The language may have changed while the label had no handler, so the text is refreshed before
// listening again.
void Label::OnEnable() {
    Localize();
    languageHandler_ = Localization::OnLanguageChanged().Add([this] { Localize(); });
}

void Label::OnDisable() {
    Localization::OnLanguageChanged().Remove(languageHandler_);
}

void Button::OnClick() {
    if (!isEnabled) return;
    // Runs a copy, because an action may change onClick itself and invalidate the loop's
    // iterators.
    auto actions = onClick;
    for (auto& a : actions)
        if (a) a();
}

void Slider::SetValue(float v) {
    // Comparisons with NaN are false, so testing v > 0 first turns NaN into 0.
    v = v > 0 ? (v > 1 ? 1 : v) : 0;
    if (v == value) return;
    value = v;
    onChange.Invoke(v);
}

void Slider::OnPress(bool pressed) {
    if (pressed) FollowPointer();
}

void Slider::OnDrag(Vector2) {
    FollowPointer();
}

void Slider::FollowPointer() {
    if (size.x <= 0) return;
    Vector2 local = gameObject().WorldToLocal(Input::touchPosition);
    // Local x is 0 at the bar's centre, hence the 0.5: on a bar 200 wide, x = 50 gives 50 / 200 +
    // 0.5 = 0.75. SetValue clamps a pointer beyond either end.
    SetValue(local.x / size.x + 0.5f);
}

namespace {
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters,
    // so the two bytes of "é" add 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
// Cuts in front of the first byte of the character after the limit, so none is split; a limit of 0
// gives an empty string.
std::string CutToCodePoints(const std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

void InputField::SetText(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0 && CodePoints(v) > static_cast<size_t>(characterLimit))
        v = CutToCodePoints(v, static_cast<size_t>(characterLimit));
    text = v;
    caret = selectionAnchor = text.size();
    onChange.Invoke(text);
}

// Needs from <= to <= text.size(), both on character boundaries: callers run MoveCaret first, as
// substr and replace throw when from lies past the end.
void InputField::Replace(size_t from, size_t to, const std::string& with) {
    std::string inserted = with;
    if (characterLimit > 0) {
        // Characters in the replaced range do not count: with a limit of 5, typing "abc" over the
        // last two letters of "hello" keeps 3, has room for 2 and inserts "ab".
        const size_t kept = CodePoints(text) - CodePoints(text.substr(from, to - from));
        // A text assigned directly may already exceed the limit; the comparison keeps the unsigned
        // subtraction from wrapping.
        const size_t room = kept < static_cast<size_t>(characterLimit) ? characterLimit - kept : 0;
        inserted = CutToCodePoints(inserted, room);
    }
    text.replace(from, to - from, inserted);
    caret = selectionAnchor = from + inserted.size();
    onChange.Invoke(text);
}

void InputField::Insert(const std::string& typed) {
    // text is public and may have become shorter since the last edit, so both offsets are repaired
    // before use.
    MoveCaret(caret, true);
    Replace(std::min(caret, selectionAnchor), std::max(caret, selectionAnchor), typed);
}

void InputField::EraseBackward() {
    MoveCaret(caret, true);
    if (HasSelection())
        Replace(std::min(caret, selectionAnchor), std::max(caret, selectionAnchor), "");
    else if (caret > 0)
        Replace(PreviousBoundary(caret), caret, "");
}

void InputField::EraseForward() {
    MoveCaret(caret, true);
    if (HasSelection())
        Replace(std::min(caret, selectionAnchor), std::max(caret, selectionAnchor), "");
    else if (caret < text.size())
        Replace(caret, NextBoundary(caret), "");
}

std::string InputField::SelectedText() const {
    // Being const, this clamps instead of repairing: with both offsets past the end, from and to
    // meet at text.size() and the result is empty.
    const size_t from = std::min({caret, selectionAnchor, text.size()});
    const size_t to = std::min(std::max(caret, selectionAnchor), text.size());
    return text.substr(from, to - from);
}

void InputField::SelectAll() {
    selectionAnchor = 0;
    caret = text.size();
}

void InputField::MoveCaret(size_t to, bool extend) {
    // Offsets from before the text last changed are brought back inside it, onto a boundary.
    auto onBoundary = [this](size_t at) {
        at = std::min(at, text.size());
        while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        return at;
    };
    selectionAnchor = onBoundary(selectionAnchor);
    caret = onBoundary(to);
    if (!extend) selectionAnchor = caret;
}

size_t InputField::PreviousBoundary(size_t at) const {
    at = std::min(at, text.size());
    // at is unsigned, so stepping back from 0 would wrap.
    if (at == 0) return 0;
    do --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

size_t InputField::NextBoundary(size_t at) const {
    if (at >= text.size()) return text.size();
    do ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

Vector3 Grid::CellPosition(int i) const {
    const int line = maxPerLine > 0 ? i / maxPerLine : 0;
    const int pos = maxPerLine > 0 ? i % maxPerLine : i;
    Vector3 p = arrangement == Arrangement::Horizontal ? Vector3{pos * cellWidth, -line * cellHeight, 0}
                                                       : Vector3{line * cellWidth, -pos * cellHeight, 0};
    if (const auto* mirror = gameObject().GetComponent<MirroredRow>()) p.x = mirror->Shown(p.x);
    return p;
}

void Grid::Reposition() {
    repositionNow = false;
    int i = 0;
    for (SceneObject* c : gameObject().children()) {
        // An inactive child uses up no index, so it leaves no gap.
        if (!c->activeSelf()) continue;
        c->transform.localPosition = CellPosition(i++);
    }
}

// Subtracting the converted origin removes the object's position and leaves a pure distance.
Vector2 ScrollView::ContentShift() const {
    return gameObject().LocalToWorld(offset) - gameObject().LocalToWorld({});
}

namespace {
// The smallest box around the points added, in one object's local frame.
struct Bounds {
    Vector2 min, max;
    bool any = false;
    void Add(Vector2 p) {
        min = any ? Vector2{std::min(min.x, p.x), std::min(min.y, p.y)} : p;
        max = any ? Vector2{std::max(max.x, p.x), std::max(max.y, p.y)} : p;
        any = true;
    }
};

// Where the active widgets and colliders below view lie, unshifted, in its local frame.
Bounds ContentBounds(const SceneObject& view) {
    Bounds b;
    for (size_t i = 0; i < view.childCount(); ++i) {
        view.child(i).Walk([&](const SceneObject& o) {
            if (!o.activeSelf()) return false;
            // All four corners are converted, because on an object turned against the view any of
            // them can be the outermost.
            auto addBox = [&](Vector2 center, Vector2 box) {
                for (Vector2 corner :
                     {Vector2{-0.5f, -0.5f}, Vector2{0.5f, 0.5f}, Vector2{-0.5f, 0.5f}, Vector2{0.5f, -0.5f}})
                    b.Add(view.WorldToLocal(
                        o.LocalToWorld(center + Vector2{corner.x * box.x, corner.y * box.y})));
            };
            for (auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (auto* w = dynamic_cast<const Widget*>(c.get())) addBox({}, w->size);
                if (auto* col = dynamic_cast<const BoxCollider*>(c.get())) addBox(col->center, col->size);
            }
            return true;
        });
    }
    return b;
}
}  // namespace

void ScrollView::Scroll(Vector2 worldDelta) {
    const SceneObject& view = gameObject();
    Bounds content;
    if (contentExtent) {
        content.Add({contentExtent->x, contentExtent->y});
        content.Add({contentExtent->x + contentExtent->width, contentExtent->y + contentExtent->height});
    } else {
        content = ContentBounds(view);
    }
    if (!content.any) return;
    const Vector2 delta = view.WorldToLocal(worldDelta) - view.WorldToLocal({});
    // The view's window [-size/2, size/2] stays inside the shifted content [min + offset, max + offset].
    auto clampAxis = [](float v, float half, float lo, float hi) {
        // Zero lies within both limits, so the lower never exceeds the upper, as std::clamp
        // requires. A view 100 wide over content from -50 to 150 allows offsets from 50 - 150 =
        // -100 to 0; content from -20 to 20 allows only 0.
        return std::clamp(v, std::min(0.0f, half - hi), std::max(0.0f, -half - lo));
    };
    offset.x = clampAxis(offset.x + delta.x, size.x / 2, content.min.x, content.max.x);
    offset.y = clampAxis(offset.y + delta.y, size.y / 2, content.min.y, content.max.y);
}
