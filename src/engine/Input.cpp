#include "engine/Input.h"

#include "engine/SceneManager.h"
#include "engine/Widgets.h"

namespace {
struct State {
    Ref<SceneObject> pressed;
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

void HitWalk(SceneObject& top, Vector2 p, SceneObject*& best, int& bestDepth) {
    top.Walk([&](const SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        auto* col = o.GetComponent<BoxCollider>();
        if (col && col->enabled()) {
            auto* button = o.GetComponent<Button>();
            if (!button || button->isEnabled) {
                Vector2 local = o.WorldToLocal(p) - col->center;
                if (std::abs(local.x) <= col->size.x / 2 && std::abs(local.y) <= col->size.y / 2) {
                    int d = DepthOf(o);
                    // Later in tree order draws later, so it wins ties.
                    if (!best || d >= bestDepth) {
                        best = const_cast<SceneObject*>(&o);
                        bestDepth = d;
                    }
                }
            }
        }
        return true;
    });
}
}  // namespace

SceneObject* Input::HitTest(Vector2 world) {
    SceneObject* best = nullptr;
    int depth = 0;
    HitWalk(SceneManager::Root(), world, best, depth);
    HitWalk(SceneManager::Persistent(), world, best, depth);
    return best;
}

void Input::PointerDown(Vector2 world) {
    auto& s = S();
    touchPosition = world;
    s.start = world;
    s.dragging = false;
    SceneObject* hit = HitTest(world);
    s.pressed = hit ? hit->WeakRef() : Ref<SceneObject>();
    Send(hit, [](Behaviour& b) { b.OnPress(true); });
    s.onPress.Invoke(hit, true);
}

void Input::PointerMove(Vector2 world) {
    auto& s = S();
    Vector2 delta = world - touchPosition;
    touchPosition = world;
    SceneObject* target = s.pressed.get();
    if (!target) return;
    if (!s.dragging && (world - s.start).Length() > dragThreshold) s.dragging = true;
    if (s.dragging) Send(target, [delta](Behaviour& b) { b.OnDrag(delta); });
}

void Input::PointerUp(Vector2 world) {
    auto& s = S();
    touchPosition = world;
    SceneObject* target = s.pressed.get();
    s.pressed.reset();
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
    s.dragging = false;
    s.onPress.Clear();
    s.onDragEnd.Clear();
    s.onBack.Clear();
    touchPosition = {};
}
