// PermissionMgr: the runtime-permission receiver of the entry object.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/permission/PermissionMgr.h"
#include "platform/lua/LuaBinding.h"

// Publishes the manager on top of engine::Component's table. The three OnPermission handlers are
// bound beside the request calls, so a script can invoke them too. No constructor is listed, and
// Inst has a getter without a setter, so scripts reach the manager but cannot replace it.
void PermissionMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PermissionMgr;
    Class<P, engine::Component>(state, "PermissionMgr")
        .Function<Fn<&P::CheckPermissionGranted>>("CheckPermissionGranted")
        .Function<Fn<&P::ApplyPermission>>("ApplyPermission")
        .Function<Fn<&P::OpenDetailSetting>>("OpenDetailSetting")
        .Function<Fn<&P::OnPermissionRequestResult>>("OnPermissionRequestResult")
        .Function<Fn<&P::OnPermissionNeverRemind>>("OnPermissionNeverRemind")
        .Function<Fn<&P::OnPermissionReject>>("OnPermissionReject")
        .Eq()
        .ToString()
        .Property<&P::Inst>("Inst")
        .End();
}
