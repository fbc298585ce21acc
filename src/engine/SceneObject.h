#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Position, rotation about the axis facing the viewer (degrees, counter-clockwise) and scale, relative
// to the parent.
struct Transform {
    Vector3 localPosition;
    float localRotation = 0;
    Vector3 localScale{1, 1, 1};
};

// A node of the scene tree. It owns its children and its components. Switching an object on or off raises
// OnEnable / OnDisable on the components of every object whose active-in-hierarchy state changes, parents
// before children when switching on and children before parents when switching off.
class SceneObject {
  public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    Transform transform;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject& child(size_t i) const { return *children_.at(i); }
    std::vector<SceneObject*> children() const;
    int siblingIndex() const;

    // Creates a child at the end of the child list.
    SceneObject& AddChild(std::string childName);
    // Moves this object under another parent (null: nowhere, only for the scene roots' own use).
    void SetParent(SceneObject& newParent, bool worldPositionStays = false);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk([&](const SceneObject& o) {
            if (found || (!includeInactive && !o.activeInHierarchy())) return !found;
            found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk([&](const SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (auto& c : o.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

    // Visits this object and its descendants in tree order; the visitor returns false to skip a subtree.
    void Walk(const std::function<bool(const SceneObject&)>& visit) const;
    // "A/B/C" below this object; a bare name finds the first descendant of that name in tree order.
    SceneObject* Find(std::string_view path) const;
    std::string Path() const;

    Vector3 WorldPosition() const;
    void SetWorldPosition(Vector3 world);
    float WorldRotation() const;
    Vector3 WorldScale() const;
    Vector2 LocalToWorld(Vector2 local) const;
    Vector2 WorldToLocal(Vector2 world) const;

    Ref<SceneObject> WeakRef() { return Ref<SceneObject>(this, alive_); }

    // Destroyed at the end of the frame; it leaves its parent's child list at once.
    void Destroy();
    // Destroys every child (end of frame, as Destroy).
    void DestroyChildren();

  private:
    friend class SceneManager;
    void Attach(std::unique_ptr<Behaviour> component);
    void PropagateActive(bool wasActive);
    void RaiseDestroy();
    std::vector<Ref<SceneObject>> ChildSnapshot() const;
    std::unique_ptr<SceneObject> Detach();

    bool activeSelf_ = true;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    std::shared_ptr<int> alive_;
};

// For optional scene bindings: a missing object is left alone.
inline void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
