#include "engine/SceneManager.h"

#include "engine/Application.h"
#include "engine/UiError.h"

#include "engine/Dispatcher.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {
struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<SceneObject> root = std::make_unique<SceneObject>("Scene");
    std::unique_ptr<SceneObject> persistent = std::make_unique<SceneObject>("DontDestroyOnLoad");
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::string active;
    std::string pending;
    bool inFrame = false;
    long frame = 0;
    std::vector<std::pair<Behaviour*, Ref<Behaviour>>> late;  // left out of the walk, routines started since
    size_t visited = 0;
    int loads = 0;
    Event<> beforeUpdate;
    Event<const std::string&> buildFailed;
};
State& S() {
    static State s;
    return s;
}

}  // namespace

void SceneManager::Collect(SceneObject& top, std::vector<std::pair<Behaviour*, Ref<Behaviour>>>& out) {
    const long frame = S().frame;
    top.Walk([&](const SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (auto& c : o.components()) {
            Behaviour& b = *c;
            if (b.started_ && !b.updates_ && b.routines_.empty()) continue;
            b.walkedFrame_ = frame;
            out.emplace_back(&b, b.WeakRef<Behaviour>());
        }
        return true;
    });
}

void SceneManager::RoutineStarted(Behaviour& behaviour) {
    auto& s = S();
    if (!s.inFrame || behaviour.walkedFrame_ == s.frame) return;
    behaviour.walkedFrame_ = s.frame;
    s.late.emplace_back(&behaviour, behaviour.WeakRef<Behaviour>());
}

size_t SceneManager::Visited() {
    return S().visited;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

void SceneManager::LoadScene(const std::string& name) {
    // Only the name is kept, so the last request made before the load wins.
    S().pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
    DoLoad(name);
}

const std::string& SceneManager::ActiveScene() {
    return S().active;
}

int SceneManager::LoadCount() {
    return S().loads;
}

SceneObject& SceneManager::Root() {
    return *S().root;
}

SceneObject& SceneManager::Persistent() {
    return *S().persistent;
}

void SceneManager::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* top = &object;
    // Climbs to the ancestor directly below a root, so the whole group moves: for B inside A
    // inside the scene, A is moved and B goes with it. An object already among the survivors stays
    // where it is.
    while (top->parent() && top->parent() != S().root.get() && top->parent() != S().persistent.get())
        top = top->parent();
    if (top->parent() == S().root.get()) top->SetParent(*S().persistent, true);
}

SceneObject* SceneManager::Find(std::string_view path) {
    if (auto* o = S().root->Find(path)) return o;
    return S().persistent->Find(path);
}

Event<>& SceneManager::BeforeUpdate() {
    return S().beforeUpdate;
}

Event<const std::string&>& SceneManager::BuildFailed() {
    return S().buildFailed;
}

void SceneManager::QueueDestroy(std::unique_ptr<SceneObject> object) {
    S().graveyard.push_back(std::move(object));
}

void SceneManager::FlushDestroyed() {
    // OnDestroy may destroy more objects; keep flushing until none is left.
    while (!S().graveyard.empty()) {
        // The batch is moved out because callbacks may queue more objects, which would otherwise
        // grow the vector being iterated. All callbacks of a batch run before any of its objects
        // is freed.
        auto batch = std::move(S().graveyard);
        S().graveyard.clear();
        for (auto& o : batch) o->RaiseDestroy();
        batch.clear();
    }
}

void SceneManager::DoLoad(const std::string& name) {
    auto it = S().builders.find(name);
    // Checked before anything is destroyed, so an unknown name leaves the current scene running.
    if (it == S().builders.end()) {
        Log::Error("no scene named " + name);
        return;
    }
    S().root->DestroyChildren();
    FlushDestroyed();
    // Set before the builder runs, so code called from it already sees the new name and count. A
    // build that fails is counted as well.
    S().active = name;
    ++S().loads;
    try {
        it->second(*S().root);
    } catch (const UiError& e) {
        // A screen file that cannot be used is a fault of the build, not of the player: say where it lies
        // and stop instead of running a half-built scene.
        Log::Error("scene " + name + " cannot be built: " + e.what());
        if (S().buildFailed.Empty())
            Application::Quit();
        else
            S().buildFailed.Invoke(name);
    }
}

void SceneManager::Frame(float dt) {
    auto& s = S();
    s.inFrame = true;
    ++s.frame;
    s.late.clear();
    Time::Advance(dt);
    Dispatcher::Drain();
    s.beforeUpdate.Invoke();

    std::vector<std::pair<Behaviour*, Ref<Behaviour>>> live;
    Collect(*s.persistent, live);
    Collect(*s.root, live);
    for (auto& [raw, ref] : live) {
        if (!ref || !raw->isActiveAndEnabled() || raw->started_) continue;
        raw->started_ = true;
        raw->Start();
    }
    for (auto& [raw, ref] : live) {
        if (ref && raw->isActiveAndEnabled() && raw->started_) raw->Update(dt);
    }
    for (auto& [raw, ref] : live) {
        if (ref && raw->gameObject().activeInHierarchy()) raw->TickRoutines();
    }
    // By index: a routine ticked here may start one on yet another component.
    for (size_t i = 0; i < s.late.size(); ++i) {
        auto [raw, ref] = s.late[i];
        if (ref && raw->gameObject().activeInHierarchy()) raw->TickRoutines();
    }
    s.visited = live.size() + s.late.size();
    s.late.clear();
    FlushDestroyed();
    s.inFrame = false;
    if (!s.pending.empty()) {
        std::string name = std::move(s.pending);
        s.pending.clear();
        DoLoad(name);
    }
}

void SceneManager::Shutdown() {
    auto& s = S();
    s.root->DestroyChildren();
    s.persistent->DestroyChildren();
    FlushDestroyed();
    // Cleared after the flush, which drops a load requested by a destruction callback. The
    // registered builders stay, so scenes can be loaded again.
    s.pending.clear();
    s.active.clear();
    s.loads = 0;
    s.beforeUpdate.Clear();
    s.buildFailed.Clear();
}
