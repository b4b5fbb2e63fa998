// The touch watcher's script table. The destroy handler is published under the lifecycle's name
// and, as the class names it, "ClearAllFuncs": both empty the four callbacks.
#include "host/bindings/ui/WidgetWraps.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "platform/lua/LuaBinding.h"

void GlobalClickEventMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = GlobalClickEventMgr;
    Class<M, engine::Component>(state, "GlobalClickEventMgr")
        .Function<Fn<&M::AddPointerDownFunc>>("AddPointerDownFunc")
        .Function<Fn<&M::AddBeginPinchFunc>>("AddBeginPinchFunc")
        .Function<Fn<&M::AddPinchFunc>>("AddPinchFunc")
        .Function<Fn<&M::AddEndPinchFunc>>("AddEndPinchFunc")
        .Function<Fn<&M::RemovePointerDownFunc>>("RemovePointerDownFunc")
        .Function<Fn<&M::RemoveBeginPinchFunc>>("RemoveBeginPinchFunc")
        .Function<Fn<&M::RemovePinchFunc>>("RemovePinchFunc")
        .Function<Fn<&M::RemoveEndPinchFunc>>("RemoveEndPinchFunc")
        .Function<Fn<&M::ClearAllFuncs>>("OnDestroy")
        .Function<Fn<&M::ClearAllFuncs>>("ClearAllFuncs")
        .Eq()
        .ToString()
        .Field<&M::IsPinch>("IsPinch")
        .Property<&M::Inst>("Inst")
        .End();
}
