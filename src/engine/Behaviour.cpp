/*
 * Pairs a component's OnEnable and OnDisable calls and runs its routines. StartRoutine runs a new
 * routine at once up to its first wait, and TickRoutines resumes the stored ones later. Both count
 * themselves in ticking_, so Sweep frees finished or stopped slots only when no routine of this
 * component is on the stack.
 */
#include "engine/Behaviour.h"

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

Behaviour::Behaviour() : alive_(std::make_shared<int>(0)) {}

Behaviour::~Behaviour() {
    alive_.reset();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled) {
        RaiseEnable();
    } else {
        RaiseDisable();
    }
}

void Behaviour::RaiseEnable() {
    // enableRaised_ keeps the calls paired: a second raise is ignored, and OnDisable runs only
    // after an OnEnable.
    if (enableRaised_ || destroyed_) return;
    enableRaised_ = true;
    OnEnable();
}

void Behaviour::RaiseDisable() {
    if (!enableRaised_) return;
    enableRaised_ = false;
    OnDisable();
}

int Behaviour::StartRoutine(Routine routine) {
    // Ids count up from 1, so 0 means nothing was started.
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) return 0;
    int id = ++lastRoutineId_;
    routines_.push_back({id, std::make_unique<Routine>(std::move(routine)), false});
    SceneManager::RoutineStarted(*this);
    // Run up to the first wait now.
    Routine* r = routines_.back().routine.get();
    std::weak_ptr<int> alive = alive_;
    ++ticking_;
    r->Tick();
    // The routine may have destroyed this component; after that no member may be touched, not even
    // ticking_.
    if (alive.expired()) return id;
    --ticking_;
    Sweep();
    return id;
}

void Behaviour::StopRoutine(int id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
    Sweep();
}

void Behaviour::StopAllRoutines() {
    for (auto& r : routines_) r.stopped = true;
    Sweep();
}

size_t Behaviour::RunningRoutines() const {
    size_t n = 0;
    for (auto& r : routines_) n += (!r.stopped && !r.routine->Done()) ? 1 : 0;
    return n;
}

void Behaviour::Sweep() {
    // A routine may stop itself or its siblings while it runs; frames are released only when none runs.
    if (ticking_ > 0) return;
    std::erase_if(routines_, [](const RoutineSlot& r) { return r.stopped || r.routine->Done(); });
}

void Behaviour::TickRoutines() {
    // Routines started during this tick wait for the next one.
    size_t count = routines_.size();
    std::weak_ptr<int> alive = alive_;
    ++ticking_;
    for (size_t i = 0; i < count; ++i) {
        // Indexed afresh each time, since a routine that starts another can reallocate the vector.
        if (routines_[i].stopped) continue;
        Routine* r = routines_[i].routine.get();
        r->Tick();
        if (alive.expired()) return;
    }
    --ticking_;
    Sweep();
}
