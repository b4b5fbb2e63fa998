// engine.Scene (a loaded scene: its name, path, build index and root objects),
// engine.SceneManager (the loaded scenes, the active one, loads and unloads by name, moving a
// root object between scenes) and engine.LoadSceneMode.
#include <memory>
#include <string>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneLoading;
using engine::SceneManager;

// Takes the name alone, leaving anything else SceneManager::CreateScene accepts at its default.
std::shared_ptr<Scene> CreateScene(const std::string& name) {
    return SceneManager::CreateScene(name);
}

// The form without a mode: it fixes Single, so a script that wants Additive has to pass the mode
// and reach SceneLoading::LoadSceneAsync directly. The operation is returned through a shared
// pointer, so a holder keeps it alive while the load is followed.
std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& name) {
    return SceneLoading::LoadSceneAsync(name, LoadSceneMode::Single);
}

}  // namespace

void engine_SceneWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // None of the properties has a setter: scripts read a scene's state here and change it through
    // SceneManager.
    Class<Scene>(state, "Scene")
        .Function<Fn<&Scene::GetRootObjects>>("GetRootObjects")
        .Eq()
        .ToString()
        .Property<&Scene::handle>("handle")
        .Property<&Scene::name>("name")
        .Property<&Scene::path>("path")
        .Property<&Scene::buildIndex>("buildIndex")
        .Property<&Scene::isLoaded>("isLoaded")
        .Property<&Scene::rootCount>("rootCount")
        .End();
}

void engine_SceneManagerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // One script table joins two C++ classes: loading and unloading come from SceneLoading, the
    // rest from SceneManager. Scripts see no difference, but a change to either class's signatures
    // has to be checked against this list.
    StaticLib(state, "SceneManager")
        .Function<Fn<&SceneManager::GetActiveScene>>("GetActiveScene")
        .Function<Fn<&SceneManager::SetActiveScene>>("SetActiveScene")
        .Function<Fn<&SceneManager::GetSceneAt>>("GetSceneAt")
        .Function<Fn<&SceneManager::GetSceneByName>>("GetSceneByName")
        .Function<Fn<&CreateScene>>("CreateScene")
        .Function<Fn<&LoadSceneAsync>, Fn<&SceneLoading::LoadSceneAsync>>("LoadSceneAsync")
        .Function<Fn<&SceneLoading::UnloadSceneAsync>>("UnloadSceneAsync")
        .Function<Fn<&SceneManager::MoveObjectToScene>>("MoveObjectToScene")
        .Property<&SceneManager::sceneCount>("sceneCount")
        .End();
}

// Supplies the mode names for the two-argument LoadSceneAsync.
void engine_LoadSceneModeWrap::Register(engine::LuaState& state) {
    engine::bind::Enum<LoadSceneMode>(state, "LoadSceneMode")
        .Value<LoadSceneMode::Single>("Single")
        .Value<LoadSceneMode::Additive>("Additive")
        .End();
}
