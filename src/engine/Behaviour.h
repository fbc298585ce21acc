#pragma once
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class SceneObject;

// A component of a scene object. Lifecycle, in order: OnEnable when the component becomes active
// (added to an active object, or its object switched on), Start once before its first Update, Update each
// frame while active, OnDisable when switched off, OnDestroy when the object is destroyed.
// Pointer input reaches the components of the object under the pointer: OnPress, OnClick, OnDrag, OnDragEnd.
class Behaviour {
  public:
    Behaviour();
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    SceneObject& gameObject() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active: enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine; it first runs up to its first wait right now. Returns an id for StopRoutine.
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();
    size_t RunningRoutines() const;

    template <class T>
    Ref<T> WeakRef() {
        return Ref<T>(static_cast<T*>(this), alive_);
    }

    virtual void Start() {}
    // A component that does not override Update is left out of the frame's walk once started, unless it
    // runs routines (see SceneManager::Frame).
    virtual void Update(float) { updates_ = false; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPress(bool pressed) {}
    virtual void OnClick() {}
    virtual void OnDrag(Vector2 delta) {}
    virtual void OnDragEnd() {}

  private:
    friend class SceneObject;
    friend class SceneManager;
    void TickRoutines();
    void RaiseEnable();
    void RaiseDisable();

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool enableRaised_ = false;
    bool destroyed_ = false;
    bool updates_ = true;    // false once the base Update has run: nothing to do each frame
    long walkedFrame_ = -1;  // the frame whose walk took this component in
    int lastRoutineId_ = 0;
    struct RoutineSlot {
        int id;
        std::unique_ptr<Routine> routine;
        bool stopped;
    };
    void Sweep();
    std::vector<RoutineSlot> routines_;
    int ticking_ = 0;
    std::shared_ptr<int> alive_;
};
