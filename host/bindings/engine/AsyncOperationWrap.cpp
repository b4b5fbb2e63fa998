// engine.AsyncOperation: a background operation's progress and completion, and
// engine.SceneLoadOperation: a scene load whose activation can be held back.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/assets/SceneLoading.h"
#include "platform/core/AsyncOperation.h"
#include "platform/lua/LuaBinding.h"

void engine_AsyncOperationWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::AsyncOperation;
    // The second accessor makes priority writable; isDone and progress have only a getter, so
    // scripts watch them but cannot set them.
    Class<AsyncOperation>(state, "AsyncOperation")
        .ToString()
        .Property<&AsyncOperation::isDone>("isDone")
        .Property<&AsyncOperation::progress>("progress")
        .Property<&AsyncOperation::priority, &AsyncOperation::set_priority>("priority")
        .End();
}

void engine_SceneLoadOperationWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::SceneLoadOperation;
    // The base link leads to the members bound above, so they are not repeated.
    // allowSceneActivation is bound as a data member, so a write from a script stores straight
    // into it with no setter in between.
    Class<SceneLoadOperation, engine::AsyncOperation>(state, "SceneLoadOperation")
        .ToString()
        .Field<&SceneLoadOperation::allowSceneActivation>("allowSceneActivation")
        .Property<&SceneLoadOperation::scene>("scene")
        .End();
}
