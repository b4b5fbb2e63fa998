/*
 * Keeps the loaded scenes, the active scene, the persistent scene and the detached roots in one
 * shared state object that the manager and registry functions read and change. A detached tree
 * enters a scene through Adopt, which lists the root first and then makes it live. On unload the
 * roots are destroyed while the scene still counts as loaded; only then is it dropped and another
 * one made active. Nothing here takes a lock, so calls belong on one thread.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

struct SceneState {
    std::vector<std::shared_ptr<Scene>> loaded;
    // Weak, so being active does not keep a scene alive; the loaded list does that.
    std::weak_ptr<Scene> active;
    std::shared_ptr<Scene> persistent;
    // Roots taken off a detached parent, owned here until destroyed or placed again.
    std::vector<std::shared_ptr<SceneObject>> detached;
    // Incremented before use, so the first handle is 1. The persistent scene draws from the same
    // counter, and Reset does not rewind it, which keeps handles unique across resets.
    int next_handle = 0;
};

SceneState& State() {
    static SceneState state;
    return state;
}

}  // namespace

Scene::Scene(Key, int handle, std::string name, std::string path, int buildIndex)
    : handle_(handle), name_(std::move(name)), path_(std::move(path)), build_index_(buildIndex) {}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    // A snapshot of non-owning pointers: the caller can destroy or move roots while looping
    // without upsetting the iteration over roots_.
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) {
        roots.push_back(root.get());
    }
    return roots;
}

void Scene::Adopt(const std::shared_ptr<SceneObject>& root) {
    if (!root || root->IsDestroyed()) {
        throw ArgumentError("Adopt: the object is missing or destroyed");
    }
    if (root->isLive() || root->parent() != nullptr) {
        throw ArgumentError("Adopt: '" + root->name() + "' is not a detached root");
    }
    if (!loaded_) {
        throw InvalidOperationError("Adopt: scene '" + name_ + "' is not loaded");
    }
    // Ends the detached list's ownership; does nothing when the root was never in that list.
    SceneRegistry::ReleaseDetached(*root);
    roots_.push_back(root);
    // The root is already listed, so code run from these two calls finds it among the scene's
    // roots.
    Lifecycle::SetLive(*root, shared_from_this());
    Lifecycle::Refresh(*root, true);
}

std::shared_ptr<Scene> SceneManager::CreateScene(std::string name, std::string path,
                                                 int buildIndex) {
    if (name.empty()) {
        throw ArgumentError("CreateScene: the scene name is empty");
    }
    if (GetSceneByName(name)) {
        throw ArgumentError("CreateScene: a scene named '" + name + "' is already loaded");
    }
    // Runs before the active scene is checked: if a hook creates a scene, that one becomes active
    // and this one is merely loaded.
    FrameLoop::RunEarliestStartup();
    auto& state = State();
    auto scene = std::make_shared<Scene>(Scene::Key{}, ++state.next_handle, std::move(name),
                                         std::move(path), buildIndex);
    state.loaded.push_back(scene);
    if (state.active.expired()) {
        state.active = scene;
    }
    return scene;
}

std::shared_ptr<Scene> SceneManager::GetActiveScene() {
    return State().active.lock();
}

bool SceneManager::SetActiveScene(const std::shared_ptr<Scene>& scene) {
    auto& loaded = State().loaded;
    // The persistent scene is not in this list, so it is refused too.
    if (!scene || std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) {
        return false;
    }
    State().active = scene;
    return true;
}

int SceneManager::sceneCount() {
    return static_cast<int>(State().loaded.size());
}

std::shared_ptr<Scene> SceneManager::GetSceneAt(int index) {
    auto& loaded = State().loaded;
    if (index < 0 || static_cast<size_t>(index) >= loaded.size()) {
        throw IndexOutOfRangeError("scene index out of range");
    }
    return loaded[static_cast<size_t>(index)];
}

std::shared_ptr<Scene> SceneManager::GetSceneByName(const std::string& name) {
    for (const auto& scene : State().loaded) {
        if (scene->name() == name) {
            return scene;
        }
    }
    return nullptr;
}

static void DestroyRoots(Scene& scene) {
    // Destroying a root can make or move others (OnDestroy handlers); go until none is left.
    for (int round = 0; round < 16; ++round) {
        const auto roots = scene.GetRootObjects();
        if (roots.empty()) {
            break;
        }
        for (SceneObject* root : roots) {
            Object::DestroyImmediate(root);
        }
    }
}

void SceneManager::UnloadScene(const std::shared_ptr<Scene>& scene) {
    if (!scene || !scene->isLoaded()) {
        return;
    }
    auto& state = State();
    if (scene == state.persistent) {
        throw ArgumentError("the persistent scene cannot be unloaded");
    }
    // loaded_ is still true here, so handlers can look up their scene and even adopt new roots
    // into it.
    DestroyRoots(*scene);
    scene->roots_.clear();
    scene->loaded_ = false;
    auto& loaded = state.loaded;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), scene), loaded.end());
    // The caller's pointer can keep the unloaded scene alive, so testing for expiry alone would
    // miss it. The oldest remaining scene takes over: with A, B and C loaded and B active,
    // unloading B makes A active.
    if (state.active.lock() == scene || state.active.expired()) {
        state.active.reset();
        if (!loaded.empty()) {
            state.active = loaded.front();
        }
    }
}

void SceneManager::MoveObjectToScene(SceneObject* object, const std::shared_ptr<Scene>& scene) {
    if (!Object::IsAlive(object) || !object->isLive() || object->parent() != nullptr) {
        throw ArgumentError("MoveObjectToScene: only a live root object can move");
    }
    if (!scene || !scene->isLoaded()) {
        throw ArgumentError("MoveObjectToScene: the scene is not loaded");
    }
    Scene* from = object->scene();
    if (from == scene.get()) {
        return;
    }
    // Take ownership before the root leaves its old scene, whose list may hold the last reference.
    auto self = std::static_pointer_cast<SceneObject>(object->weak_from_this().lock());
    if (from != nullptr) {
        SceneRegistry::RemoveRoot(*from, *object);
    }
    scene->roots_.push_back(self);
    Lifecycle::SetLive(*object, scene);
}

std::shared_ptr<Scene> SceneManager::persistentScene() {
    auto& state = State();
    if (!state.persistent) {
        // Built directly rather than through CreateScene, so it is not listed, cannot become
        // active and triggers no start-up hooks.
        state.persistent = std::make_shared<Scene>(Scene::Key{}, ++state.next_handle,
                                                   kPersistentSceneName, std::string(), -1);
    }
    return state.persistent;
}

void SceneManager::Reset() {
    auto& state = State();
    // Iterate over a copy, because UnloadScene erases from the real list.
    const auto loaded = state.loaded;
    for (const auto& scene : loaded) {
        UnloadScene(scene);
    }
    if (state.persistent) {
        DestroyRoots(*state.persistent);
        // Set by hand because UnloadScene rejects this scene. Old pointers to it now report
        // unloaded, and the next persistentScene() call makes a new one.
        state.persistent->loaded_ = false;
        state.persistent.reset();
    }
    const auto detached = state.detached;
    for (const auto& root : detached) {
        Object::DestroyImmediate(root.get());
    }
    state.detached.clear();
    state.loaded.clear();
    state.active.reset();
}

std::shared_ptr<Scene> SceneRegistry::ActiveOrNew() {
    if (auto active = SceneManager::GetActiveScene()) {
        return active;
    }
    return SceneManager::CreateScene("Untitled");
}

void SceneRegistry::AddRoot(Scene& scene, std::shared_ptr<SceneObject> root) {
    scene.roots_.push_back(std::move(root));
}

void SceneRegistry::RemoveRoot(Scene& scene, const SceneObject& root) {
    auto& roots = scene.roots_;
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](const auto& entry) { return entry.get() == &root; }),
                roots.end());
}

std::vector<std::shared_ptr<SceneObject>>& SceneRegistry::RootsOf(Scene& scene) {
    return scene.roots_;
}

void SceneRegistry::KeepDetached(std::shared_ptr<SceneObject> root) {
    State().detached.push_back(std::move(root));
}

void SceneRegistry::ReleaseDetached(const SceneObject& root) {
    auto& detached = State().detached;
    detached.erase(std::remove_if(detached.begin(), detached.end(),
                                  [&](const auto& entry) { return entry.get() == &root; }),
                   detached.end());
}

// The persistent scene comes last, so a match in a loaded scene wins over one kept across loads.
std::vector<std::shared_ptr<Scene>> SceneRegistry::SearchOrder() {
    auto order = State().loaded;
    if (State().persistent) {
        order.push_back(State().persistent);
    }
    return order;
}

}  // namespace engine
