#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneObject.h"

// Owns the loaded scene and the objects that survive scene loads, and runs the frame loop:
// drain the dispatcher, frame hooks, Start/Update of active components, routines, then destroyed objects
// are released and a requested scene load happens. The frame visits only the components that need it:
// those not started yet, those whose Update does something and those running routines; a component
// that starts a routine during the frame has it ticked in that frame's routine pass as before.
class SceneManager {
  public:
    using Builder = std::function<void(SceneObject& sceneRoot)>;

    static void Register(const std::string& name, Builder builder);
    // Loads at the end of the current frame (or at the next Frame when called outside one).
    static void LoadScene(const std::string& name);
    // Loads now; for start-up and tests, never from inside a frame.
    static void LoadSceneNow(const std::string& name);
    static const std::string& ActiveScene();
    static int LoadCount();

    static SceneObject& Root();        // parent of the loaded scene's root objects
    static SceneObject& Persistent();  // parent of the objects that survive loads
    // Keeps an object (moved under Persistent) across scene loads.
    static void DontDestroyOnLoad(SceneObject& object);

    // Finds a path or a bare name in the loaded scene, then among the survivors.
    static SceneObject* Find(std::string_view path);
    // The first component of type T in the scene or among the survivors, inactive objects included.
    template <class T>
    static T* FindObjectOfType() {
        if (auto* t = Root().GetComponentInChildren<T>(true)) return t;
        return Persistent().GetComponentInChildren<T>(true);
    }

    // One frame of dt seconds of game time.
    static void Frame(float dt);
    // Called by the frame loop before components update (e.g. to poll transfers).
    static Event<>& BeforeUpdate();
    // Raised with the scene's name when its screen files fail to build it. Without a handler the game
    // quits; a handler (the screen file watcher) may bring back what was shown before.
    static Event<const std::string&>& BuildFailed();

    // Destroys everything (scene and survivors) at once; used at exit and between tests.
    static void Shutdown();

    static void QueueDestroy(std::unique_ptr<SceneObject> object);
    // A component started a routine: one the frame's walk left out has it ticked with the others.
    static void RoutineStarted(Behaviour& behaviour);
    // How many components the last frame visited.
    static size_t Visited();

  private:
    static void Collect(SceneObject& top, std::vector<std::pair<Behaviour*, Ref<Behaviour>>>& out);
    static void FlushDestroyed();
    static void DoLoad(const std::string& name);
};
