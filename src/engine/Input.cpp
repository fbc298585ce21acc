#include "engine/Input.h"

#include "engine/SceneManager.h"
#include "engine/Widgets.h"

#include <cmath>
#include <vector>

namespace {
struct State {
    Ref<SceneObject> pressed;
    // The list a press between its rows lies in: a drag scrolls it.
    Ref<SceneObject> list;
    Vector2 start;
    bool dragging = false;
    Event<SceneObject*, bool> onPress;
    Event<SceneObject*> onDragEnd;
    Event<> onBack;
};
State& S() {
    static State s;
    return s;
}

// Handlers can add components or destroy the target, so the loop runs over a copied list and
// checks the target again before each call.
template <class F>
void Send(SceneObject* target, F&& f) {
    if (!target) return;
    auto comps = std::vector<Behaviour*>();
    for (auto& c : target->components()) comps.push_back(c.get());
    auto alive = target->WeakRef();
    for (auto* c : comps) {
        if (!alive) return;
        if (c->enabled()) f(*c);
    }
}

// The highest depth among the object's widgets, or 0 without any. The flag lets negative depths
// count: a lone widget at -5 gives -5, not 0.
int DepthOf(const SceneObject& o) {
    int d = 0;
    bool any = false;
    for (auto& c : o.components())
        if (auto* w = dynamic_cast<Widget*>(c.get())) {
            d = any ? std::max(d, w->depth) : w->depth;
            any = true;
        }
    return d;
}

// A scroll view an object sits in: where it is on screen and the shift its content is drawn with.
struct Clip {
    const SceneObject* view;
    const ScrollView* scroll;
    Vector2 shift;
};

// Compares in the object's local space, so its position, rotation and scale are already undone.
// Points on the edge count as inside.
bool Inside(const SceneObject& o, Vector2 center, Vector2 size, Vector2 p) {
    Vector2 local = o.WorldToLocal(p) - center;
    return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

// Each view is tested with the shift it is drawn with itself, which leaves out the shift of its
// own content. An empty list accepts every point.
bool InsideClips(const std::vector<Clip>& clips, Vector2 p) {
    for (auto& c : clips)
        if (!Inside(*c.view, {}, c.scroll->size, p - c.shift)) return false;
    return true;
}

const ScrollView* ScrollOf(const SceneObject& o) {
    auto* s = o.GetComponent<ScrollView>();
    return s && s->enabled() ? s : nullptr;
}

// Visits the active objects in tree order with the scroll views around each and its drawn shift.
template <class F>
void WalkShown(const SceneObject& o, std::vector<Clip>& clips, Vector2 shift, F& visit) {
    if (!o.activeSelf() || o.destroyed()) return;
    // The object is visited before its own scroll view takes effect, so that view clips and shifts
    // its children but not itself. Shifts add up: views shifted by (0, 100) and (0, -30) draw the
    // inner content at (0, 70).
    visit(o, clips, shift);
    const ScrollView* scroll = ScrollOf(o);
    if (scroll) {
        clips.push_back({&o, scroll, shift});
        shift = shift + scroll->ContentShift();
    }
    for (size_t i = 0; i < o.childCount(); ++i) WalkShown(o.child(i), clips, shift, visit);
    if (scroll) clips.pop_back();
}

template <class F>
void WalkShown(F&& visit) {
    std::vector<Clip> clips;
    WalkShown(SceneManager::Root(), clips, {}, visit);
    WalkShown(SceneManager::Persistent(), clips, {}, visit);
}

// The topmost of the objects that `accepts`: higher depth first, later in tree order (drawn later) on ties.
template <class Accepts>
SceneObject* Topmost(Vector2 p, Accepts&& accepts) {
    SceneObject* best = nullptr;
    int bestDepth = 0;
    WalkShown([&](const SceneObject& o, const std::vector<Clip>& clips, Vector2 shift) {
        // The object is tested at the point with its drawn shift taken off, while the clips need
        // the unshifted point because each takes off its own.
        if (!accepts(o, p - shift) || !InsideClips(clips, p)) return;
        int d = DepthOf(o);
        if (!best || d >= bestDepth) {
            best = const_cast<SceneObject*>(&o);
            bestDepth = d;
        }
    });
    return best;
}

ScrollView* EnclosingScroll(SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* s = ScrollOf(*o)) return const_cast<ScrollView*>(s);
    return nullptr;
}

// The highest depth an object and what it shows draw at: a list's rows often lie above the view itself.
int ShownDepth(const SceneObject& o) {
    int d = DepthOf(o);
    for (size_t i = 0; i < o.childCount(); ++i)
        if (o.child(i).activeSelf() && !o.child(i).destroyed()) d = std::max(d, ShownDepth(o.child(i)));
    return d;
}

bool IsAncestor(const SceneObject* a, const SceneObject* o) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// The list whose visible rect holds a press that reached no row of a list: a press between its rows,
// which lands on what lies behind the list (its panel's backdrop) or on nothing. A list drawn beneath
// what was hit (a dialog over it) is left alone.
SceneObject* ListBehind(Vector2 p, SceneObject* hit) {
    if (hit && EnclosingScroll(hit)) return nullptr;
    SceneObject* view = Topmost(p, [](const SceneObject& o, Vector2 q) {
        auto* s = ScrollOf(o);
        return s && Inside(o, {}, s->size, q);
    });
    if (!view || !hit || IsAncestor(hit, view) || ShownDepth(*view) > DepthOf(*hit)) return view;
    return nullptr;
}
}  // namespace

SceneObject* Input::HitTest(Vector2 world) {
    return Topmost(world, [](const SceneObject& o, Vector2 p) {
        auto* col = o.GetComponent<BoxCollider>();
        // A disabled button refuses the hit altogether, so the press goes on to whatever accepts
        // it below.
        if (!col || !col->enabled()) return false;
        auto* button = o.GetComponent<Button>();
        return (!button || button->isEnabled) && Inside(o, col->center, col->size, p);
    });
}

void Input::Scroll(Vector2 world, Vector2 delta) {
    SceneObject* view = Topmost(world, [](const SceneObject& o, Vector2 p) {
        auto* s = ScrollOf(o);
        return s && Inside(o, {}, s->size, p);
    });
    if (view) view->GetComponent<ScrollView>()->Scroll(delta);
}

void Input::PointerDown(Vector2 world) {
    auto& s = S();
    touchPosition = world;
    s.start = world;
    s.dragging = false;
    SceneObject* hit = HitTest(world);
    s.pressed = hit ? hit->WeakRef() : Ref<SceneObject>();
    SceneObject* list = ListBehind(world, hit);
    s.list = list ? list->WeakRef() : Ref<SceneObject>();
    Send(hit, [](Behaviour& b) { b.OnPress(true); });
    s.onPress.Invoke(hit, true);
}

void Input::PointerMove(Vector2 world) {
    auto& s = S();
    Vector2 delta = world - touchPosition;
    touchPosition = world;
    SceneObject* target = s.pressed.get();
    if (!target && !s.list) return;
    if (!s.dragging && (world - s.start).Length() > dragThreshold) s.dragging = true;
    if (!s.dragging) return;
    if (target) {
        auto alive = target->WeakRef();
        Send(target, [delta](Behaviour& b) { b.OnDrag(delta); });
        // Dragging a row of a list scrolls the list.
        if (!alive) return;
        if (auto* scroll = EnclosingScroll(target)) return scroll->Scroll(delta);
    }
    if (SceneObject* list = s.list.get())
        if (auto* scroll = ScrollOf(*list)) const_cast<ScrollView*>(scroll)->Scroll(delta);
}

void Input::PointerUp(Vector2 world) {
    auto& s = S();
    touchPosition = world;
    SceneObject* target = s.pressed.get();
    s.pressed.reset();
    s.list.reset();
    bool dragged = s.dragging;
    s.dragging = false;
    Send(target, [](Behaviour& b) { b.OnPress(false); });
    s.onPress.Invoke(target, false);
    if (!target) return;
    if (dragged) {
        auto alive = target->WeakRef();
        Send(target, [](Behaviour& b) { b.OnDragEnd(); });
        if (alive) s.onDragEnd.Invoke(target);
    } else if (HitTest(world) == target) {
        Send(target, [](Behaviour& b) { b.OnClick(); });
    }
}

void Input::Back() {
    S().onBack.Invoke();
}

void Input::Submit() {
    auto fields = SceneManager::Root().GetComponentsInChildren<InputField>();
    for (auto* f : SceneManager::Persistent().GetComponentsInChildren<InputField>()) fields.push_back(f);
    for (InputField* field : fields) {
        if (!field->selected || !field->isActiveAndEnabled()) continue;
        // Deselected before the event, so the handler sees the field without the selection.
        // Returning straight after it also means that no other pointer in the list is used once
        // the handler has run.
        field->selected = false;
        field->onSubmit.Invoke(field->text);
        return;
    }
}

SceneObject* Input::Pressed() {
    return S().pressed.get();
}
bool Input::Dragging() {
    return S().dragging;
}
Event<SceneObject*, bool>& Input::OnPress() {
    return S().onPress;
}
Event<SceneObject*>& Input::OnDragEnd() {
    return S().onDragEnd;
}
Event<>& Input::OnBack() {
    return S().onBack;
}

void Input::Reset() {
    auto& s = S();
    s.pressed.reset();
    s.list.reset();
    s.dragging = false;
    s.onPress.Clear();
    s.onDragEnd.Clear();
    s.onBack.Clear();
    touchPosition = {};
}
