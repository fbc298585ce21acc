/*
 * Implements the scene tree: ownership of children and components, activation, lookup, 2D
 * transforms and staged destruction. Operations that can change the active state (SetActive,
 * SetParent, Destroy) record it beforehand, make the change, then let PropagateActive raise
 * callbacks where the result differs. Destroy only disables and detaches an object and hands it to
 * SceneManager, which later calls RaiseDestroy and frees it. Callbacks may alter the tree at
 * nearly every step, hence the snapshots and index loops.
 */
#include "engine/SceneObject.h"

#include <cmath>
#include <numbers>

#include "engine/SceneManager.h"

SceneObject::SceneObject(std::string name_) : name(std::move(name_)), alive_(std::make_shared<int>(0)) {}

SceneObject::~SceneObject() {
    // Dropped first, so weak references to this object already read as null while its children and
    // components are being destroyed.
    alive_.reset();
    children_.clear();
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    // A destroyed object counts as inactive, and so does everything below it; Destroy relies on
    // this to raise the disable callbacks.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes. Under an inactive parent the state is false before and after,
    // so only the flag changes and no callback runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(was);
}

void SceneObject::PropagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    // Handlers may add components, add or destroy children, or switch this object back while this runs:
    // components are visited by index, children from a snapshot, and the pass stops once the state flips.
    if (now) {
        for (size_t i = 0; i < components_.size() && activeInHierarchy(); ++i)
            if (components_[i]->enabled_) components_[i]->RaiseEnable();
        // A child that is itself switched off was inactive before and stays so, hence it is
        // skipped. The others were inactive through this object, which is why false is passed as
        // their former state.
        for (auto& ch : ChildSnapshot())
            if (ch && ch->parent_ == this && ch->activeSelf_) ch->PropagateActive(false);
    } else {
        for (auto& ch : ChildSnapshot())
            if (ch && ch->parent_ == this && ch->activeSelf_) ch->PropagateActive(true);
        for (size_t i = 0; i < components_.size() && !activeInHierarchy(); ++i) {
            Behaviour* c = components_[i].get();
            c->RaiseDisable();
            c->StopAllRoutines();
        }
    }
}

std::vector<Ref<SceneObject>> SceneObject::ChildSnapshot() const {
    std::vector<Ref<SceneObject>> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c->WeakRef());
    return out;
}

std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

SceneObject& SceneObject::AddChild(std::string childName) {
    // Children are held by pointer, so the returned reference stays valid when the list grows.
    children_.push_back(std::make_unique<SceneObject>(std::move(childName)));
    children_.back()->parent_ = this;
    return *children_.back();
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership is taken before the erase, which would otherwise delete this object while
            // its own method runs.
            auto owned = std::move(*it);
            siblings.erase(it);
            parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject& newParent, bool worldPositionStays) {
    if (&newParent == parent_) return;
    // The world pose and active state must be read while the old parent is still in place.
    Vector3 world = WorldPosition();
    float rot = WorldRotation();
    bool was = activeInHierarchy();
    auto owned = Detach();
    // An object without a parent is not owned by the tree and cannot be moved, so the call has no
    // effect on it.
    if (!owned) return;
    parent_ = &newParent;
    newParent.children_.push_back(std::move(owned));
    if (worldPositionStays) {
        SetWorldPosition(world);
        // World rotation is a plain sum of angles: an object at 90 degrees placed under a parent
        // at 30 gets a local rotation of 60.
        transform.localRotation = rot - newParent.WorldRotation();
    }
    PropagateActive(was);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> component) {
    // The owner is set and the component stored before the enable callback, which can therefore
    // reach its object and find itself there.
    component->object_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy()) components_.back()->RaiseEnable();
}

void SceneObject::Walk(const std::function<bool(const SceneObject&)>& visit) const {
    if (!visit(*this)) return;
    // Looping by index keeps the walk valid if the visitor appends children; those are visited
    // too.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(visit);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    // An empty path means this object, so "A/" ends at A.
    if (path.empty()) return const_cast<SceneObject*>(this);
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        // Tree order: each child before its own descendants, and those before the next child.
        for (auto& c : children_) {
            if (c->name == path) return c.get();
            if (auto* f = c->Find(path)) return f;
        }
        return nullptr;
    }
    auto head = path.substr(0, slash);
    auto rest = path.substr(slash + 1);
    // The remainder is searched by the same rules, so for "A/B" the B may lie at any depth below
    // A. If one A has no match, the next child of that name is tried.
    for (auto& c : children_)
        if (c->name == head)
            if (auto* f = c->Find(rest)) return f;
    // The first segment may itself be deeper down.
    for (auto& c : children_)
        if (auto* f = c->Find(path)) return f;
    return nullptr;
}

std::string SceneObject::Path() const {
    std::string p = name;
    // The topmost object is left out: B inside A inside the root gives "A/B", a path that can be
    // passed to Find on the root.
    for (const SceneObject* o = parent_; o && o->parent_; o = o->parent_) p = o->name + "/" + p;
    return p;
}

namespace {
Vector2 RotateDeg(Vector2 v, float deg) {
    float r = deg * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    // Keep exact half and quarter turns exact.
    if (std::fmod(std::fabs(deg), 90.0f) == 0.0f) {
        c = std::round(c);
        s = std::round(s);
    }
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Applies this object's own scale, rotation and position, then those of each ancestor. With scale
// 2, rotation 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vector2 SceneObject::LocalToWorld(Vector2 local) const {
    Vector2 p = local;
    for (const SceneObject* o = this; o; o = o->parent_) {
        p = {p.x * o->transform.localScale.x, p.y * o->transform.localScale.y};
        p = RotateDeg(p, o->transform.localRotation);
        p = p + o->transform.localPosition.xy();
    }
    return p;
}

Vector2 SceneObject::WorldToLocal(Vector2 world) const {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o; o = o->parent_) chain.push_back(o);
    Vector2 p = world;
    // Undoes LocalToWorld from the root down, with the steps reversed: (10, 2) in that example
    // goes back through (0, 2) and (2, 0) to (1, 0). An axis with zero scale has no inverse and
    // gives 0.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto& t = (*it)->transform;
        p = p - t.localPosition.xy();
        p = RotateDeg(p, -t.localRotation);
        p = {t.localScale.x != 0 ? p.x / t.localScale.x : 0, t.localScale.y != 0 ? p.y / t.localScale.y : 0};
    }
    return p;
}

Vector3 SceneObject::WorldPosition() const {
    if (!parent_) return transform.localPosition;
    // The local position is expressed in the parent's space, so the conversion starts at the
    // parent. Depth takes no part in it and passes through unchanged.
    Vector2 p = parent_->LocalToWorld(transform.localPosition.xy());
    return {p.x, p.y, transform.localPosition.z};
}

void SceneObject::SetWorldPosition(Vector3 world) {
    if (!parent_) {
        transform.localPosition = world;
        return;
    }
    Vector2 p = parent_->WorldToLocal(world.xy());
    transform.localPosition = {p.x, p.y, world.z};
}

float SceneObject::WorldRotation() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->parent_) r += o->transform.localRotation;
    return r;
}

Vector3 SceneObject::WorldScale() const {
    Vector3 s{1, 1, 1};
    for (const SceneObject* o = this; o; o = o->parent_)
        s = {s.x * o->transform.localScale.x, s.y * o->transform.localScale.y,
             s.z * o->transform.localScale.z};
    return s;
}

void SceneObject::Destroy() {
    if (destroyed_) return;
    bool was = activeInHierarchy();
    // Set before the callbacks, so a second Destroy from one of them returns at once. The object
    // is still attached while they run and can reach its parent.
    destroyed_ = true;
    PropagateActive(was);
    auto owned = Detach();
    // An object without a parent yields no ownership here, so it is not queued.
    if (owned) SceneManager::QueueDestroy(std::move(owned));
}

void SceneObject::DestroyChildren() {
    while (!children_.empty()) children_.back()->Destroy();
}

void SceneObject::RaiseDestroy() {
    // OnDestroy may destroy a sibling (it then leaves this list and is flushed on its own) or add components.
    for (auto& ch : ChildSnapshot())
        if (ch && ch->parent_ == this) ch->RaiseDestroy();
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* c = components_[i].get();
        c->RaiseDisable();
        c->StopAllRoutines();
        // The flag is set before the call, so OnDestroy runs at most once per component, and after
        // it has been disabled and its routines stopped.
        if (!c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
    }
}
