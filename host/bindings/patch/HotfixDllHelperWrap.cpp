// The hot-update module facade: every member is static and called on the class table. A script
// task given to StartCoroutine (or StartRoutine) is queued as a command stepped once per frame.
#include <string>

#include "host/bindings/common/ScriptTaskArg.h"
#include "host/bindings/patch/PatchWraps.h"
#include "host/callbacks/CallbackTypes.h"
#include "host/patch/hotupdate/HotfixDllHelper.h"
#include "platform/lua/LuaBinding.h"

namespace {

using Velmorant::HotfixDllTool::HotfixDllHelper;

void SetFinishCallback(const callbacks::System_Action& action) {
    HotfixDllHelper::SetFinishCallback(action);
}

// Published under both names: the host's and the one the scripts were written against.
void StartRoutine(bindings::ScriptTaskArg task) {
    HotfixDllHelper::StartRoutine(std::move(task.task));
}

}  // namespace

void Velmorant_HotfixDllTool_HotfixDllHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<HotfixDllHelper>(state, "HotfixDllHelper")
        .Function<Fn<&HotfixDllHelper::LoadHotfixDLL>>("LoadHotfixDLL")
        .Function<Fn<&HotfixDllHelper::LoadPatchDLL>>("LoadPatchDLL")
        .Function<Fn<&SetFinishCallback>>("SetFinishCallback")
        .Function<Fn<&StartRoutine>>("StartCoroutine")
        .Function<Fn<&StartRoutine>>("StartRoutine")
        .New<Ctor<>>()
        .ToString()
        .End();
}
