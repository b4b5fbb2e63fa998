// The protocol tool's request record, made by the scripts; published inside DebugMgr's table.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/debug/DebugMgr.h"
#include "platform/lua/LuaBinding.h"

void DebugMgr_ProtoInfoWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using ProtoInfo = DebugMgr::ProtoInfo;
    Class<ProtoInfo>(state, "ProtoInfo")
        .New<Ctor<>>()
        .ToString()
        .Field<&ProtoInfo::csProNr>("csProNr")
        .Field<&ProtoInfo::sndState>("sndState")
        .Field<&ProtoInfo::scProNr>("scProNr")
        .End();
}
