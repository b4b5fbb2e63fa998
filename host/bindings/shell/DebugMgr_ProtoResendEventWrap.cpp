// The scripts' resend request event; published inside DebugMgr's table. Its listeners are the
// engine event's, inherited from the base table.
#include <memory>

#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/debug/DebugMgr.h"
#include "platform/core/Callback.h"
#include "platform/lua/LuaBinding.h"

void DebugMgr_ProtoResendEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Event = DebugMgr::ProtoResendEvent;
    Class<Event, engine::Event<void(std::shared_ptr<DebugMgr::ProtoInfo>)>>(state,
                                                                            "ProtoResendEvent")
        .New<Ctor<>>()
        .ToString()
        .End();
}
