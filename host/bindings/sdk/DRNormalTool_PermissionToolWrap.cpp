// DRNormalTool.PermissionTool: permission states and requests through the device-tool library.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/PermissionTool.h"
#include "platform/lua/LuaBinding.h"

// Publishes the permission queries and requests together with the permission and state values that
// scripts use with them.
void DRNormalTool_PermissionToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = DRNormalTool::PermissionTool;
    // The six value rows bind the tool's own members rather than literals, so a value changed in
    // PermissionTool needs no edit here. The row names are what scripts look up and must stay.
    StaticLib(state, "PermissionTool")
        .Function<Fn<&T::GetState>>("GetState")
        .Function<Fn<&T::GetStateArr>>("GetStateArr")
        .Function<Fn<&T::RequestSinglePermission>>("RequestSinglePermission")
        .Function<Fn<&T::RequestMultiPermission>>("RequestMultiPermission")
        .Field<&T::Notification>("Notification")
        .Field<&T::Camera>("Camera")
        .Field<&T::MIC>("MIC")
        .Field<&T::Photo>("Photo")
        .Field<&T::StateDenied>("StateDenied")
        .Field<&T::StateGranted>("StateGranted")
        .End();
}
