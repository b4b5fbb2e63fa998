// The scene manager's script table. The host's MoveObjectToScene is published under the scripts'
// name MoveSceneObjectToScene and under its own name, through one glue function.
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/bindings/shell/ResourceWrapsRelay.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaBinding.h"

namespace {

using shell_bindings::RelayTo;
using LoadedCall = callbacks::System_Action_engine_Scene_engine_LoadSceneMode;
using UnloadCall = callbacks::System_Action_engine_Scene;

// The callback goes on without a relay, because System_Action is accepted as it stands by the
// host's Init.
void Init(SceneOpMgr& self, const callbacks::System_Action& callback) {
    self.Init(callback);
}

// The host's SceneLoadedCall has another signature than the list's callback, so a relay is built
// around a copy of the script's callback. Each call makes a new copy on the heap and uses its
// address as the target, so passing the same callback twice gives two host callbacks with
// different targets.
void AddSceneLoaded(SceneOpMgr& self, const LoadedCall& onSceneLoaded) {
    self.AddSceneLoaded(RelayTo<SceneOpMgr::SceneLoadedCall>(onSceneLoaded));
}

void AddSceneUnload(SceneOpMgr& self, const UnloadCall& onSceneUnload) {
    self.AddSceneUnload(RelayTo<SceneOpMgr::SceneUnloadCall>(onSceneUnload));
}

// Uses the same relay as AddSceneLoaded. An empty callback reaches the host as an empty
// SceneLoadedCall, not as a relay around nothing.
void LoadSceneAsync(SceneOpMgr& self, const std::string& bundlePath, const std::string& sceneName,
                    engine::LoadSceneMode mode, const LoadedCall& callback) {
    self.LoadSceneAsync(bundlePath, sceneName, mode,
                        RelayTo<SceneOpMgr::SceneLoadedCall>(callback));
}

// Needs no relay, unlike LoadSceneAsync: the callback here takes a float, and the host accepts the
// list's type directly.
void LoadSceneAsyncWithProgress(SceneOpMgr& self, const std::string& bundlePath,
                                const std::string& sceneName, engine::LoadSceneMode mode,
                                const callbacks::System_Action_float& callback) {
    self.LoadSceneAsyncWithProgress(bundlePath, sceneName, mode, callback);
}

// The shortest form of the scripts' UnloadSceneAsync. It supplies an empty callback and false for
// destroyLoadedAssets, so a call with ("b", "s") reaches the host as ("b", "s", empty, false).
void UnloadScene(SceneOpMgr& self, const std::string& bundlePath, const std::string& sceneName) {
    self.UnloadSceneAsync(bundlePath, sceneName, ActionCallback(), false);
}

// The middle form: the script gives the callback, and destroyLoadedAssets is still fixed to false.
// Only the four-argument form lets a script choose that flag.
void UnloadSceneThen(SceneOpMgr& self, const std::string& bundlePath, const std::string& sceneName,
                     const callbacks::System_Action& callback) {
    self.UnloadSceneAsync(bundlePath, sceneName, callback, false);
}

void UnloadSceneAsync(SceneOpMgr& self, const std::string& bundlePath, const std::string& sceneName,
                      const callbacks::System_Action& callback, bool destroyLoadedAssets) {
    self.UnloadSceneAsync(bundlePath, sceneName, callback, destroyLoadedAssets);
}

using MoveObjectToScene = engine::bind::Fn<&SceneOpMgr::MoveObjectToScene>;

}  // namespace

void SceneOpMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // UnloadSceneAsync lists three glue functions that take two, three and four arguments after
    // the manager. They carry different C++ names so that each `&name` means exactly one function
    // when used as a template argument.
    Class<SceneOpMgr, engine::Component>(state, "SceneOpMgr")
        .Function<SelfFn<&Init>>("Init")
        .Function<SelfFn<&AddSceneLoaded>>("AddSceneLoaded")
        .Function<Fn<&SceneOpMgr::DelSceneLoaded>>("DelSceneLoaded")
        .Function<SelfFn<&AddSceneUnload>>("AddSceneUnload")
        .Function<Fn<&SceneOpMgr::DelSceneUnload>>("DelSceneUnload")
        .Function<SelfFn<&LoadSceneAsync>>("LoadSceneAsync")
        .Function<SelfFn<&LoadSceneAsyncWithProgress>>("LoadSceneAsyncWithProgress")
        .Function<SelfFn<&UnloadScene>, SelfFn<&UnloadSceneThen>, SelfFn<&UnloadSceneAsync>>(
            "UnloadSceneAsync")
        .Function<Fn<&SceneOpMgr::SetActiveSceneByIndex>>("SetActiveSceneByIndex")
        .Function<Fn<&SceneOpMgr::GetSceneAt>>("GetSceneAt")
        .Function<Fn<&SceneOpMgr::RegisterFaceControlAction>>("RegisterFaceControlAction")
        .Function<Fn<&SceneOpMgr::UnregisterFaceControlAction>>("UnregisterFaceControlAction")
        .Function<MoveObjectToScene>("MoveSceneObjectToScene")
        .Function<MoveObjectToScene>("MoveObjectToScene")
        .Eq()
        .ToString()
        .Property<&SceneOpMgr::Inst>("Inst")
        .End();
}
