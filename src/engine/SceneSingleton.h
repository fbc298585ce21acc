#pragma once
#include "engine/Behaviour.h"
#include "engine/SceneManager.h"

// Base of a scene's controllers: Instance() finds the one T of the loaded scene (or the survivors) on
// first use, and again once the remembered one has been destroyed.
template <class T>
class SceneSingleton : public Behaviour {
  public:
    static T* Instance() {
        if (T* t = cached_.get()) return t;
        T* found = SceneManager::FindObjectOfType<T>();
        cached_ = found ? found->template WeakRef<T>() : Ref<T>();
        return found;
    }

  private:
    static inline Ref<T> cached_;
};
