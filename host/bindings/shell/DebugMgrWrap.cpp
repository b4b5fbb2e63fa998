// The debug console's script table.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/debug/DebugMgr.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/RectTransform.h"

void DebugMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Inst and DebugPanel are bound with a getter alone, so scripts cannot reassign them, while
    // AutoScroll also has a setter. onRequestResend is a field, reached through a manager instance
    // rather than copied into the table at registration.
    Class<DebugMgr, engine::Component>(state, "DebugMgr")
        .Function<Fn<&DebugMgr::Active>>("Active")
        .Function<Fn<&DebugMgr::Deactive>>("Deactive")
        .Eq()
        .ToString()
        .Field<&DebugMgr::onRequestResend>("onRequestResend")
        .Property<&DebugMgr::Inst>("Inst")
        .Property<&DebugMgr::DebugPanel>("DebugPanel")
        .Property<&DebugMgr::AutoScroll, &DebugMgr::set_AutoScroll>("AutoScroll")
        .End();
}
