// The screenshot tool's script table, with the constructors of its three callback types.
#include "host/bindings/sdk/CaptureWraps.h"
#include "host/sdk/capture/DRScreenShoter.h"
#include "platform/lua/LuaBinding.h"

// Publishes the three screenshot calls as functions of a component, and beside them the callback
// types, so that scripts can build callback objects of those types from this table.
void DRTool_DRScreenShoterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = DRTool::DRScreenShoter;
    // The class itself has no constructor row; only its callback types have one.
    Class<M, engine::Component>(state, "DRScreenShoter")
        .Function<Fn<&M::TakeScreenShotData>>("TakeScreenShotData")
        .Function<Fn<&M::TakeScreenShotSave>>("TakeScreenShotSave")
        .Function<Fn<&M::TakeScreenShotDirectly>>("TakeScreenShotDirectly")
        .CallbackConstructor<M::TakeCallback>("TakeCallback")
        .CallbackConstructor<M::DataCallBack>("DataCallBack")
        .CallbackConstructor<M::SaveCallBack>("SaveCallBack")
        .Eq()
        .ToString()
        .End();
}
