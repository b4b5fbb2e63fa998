// The camera manager's script table, with the constructor of its listener callback type.
#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/scenes/CameraMgr.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseRaycaster.h"

namespace {

using Listener = callbacks::CameraMgr_ListenerCall;

// The list's listener type has the host's exact signature, so a listener added from a script
// is removed again by the same callback object.
void AddListener(CameraMgr& self, const Listener& call) {
    self.AddListener(call);
}

void RemoveListener(CameraMgr& self, const Listener& call) {
    self.RemoveListener(call);
}

}  // namespace

void CameraMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<CameraMgr, engine::Component>(state, "CameraMgr")
        .Function<SelfFn<&AddListener>>("AddListener")
        .Function<SelfFn<&RemoveListener>>("RemoveListener")
        .Function<Fn<&CameraMgr::Adapt>>("Adapt")
        .Function<Fn<&CameraMgr::AdaptTo>>("AdaptTo")
        .Function<Fn<&CameraMgr::Revert>>("Revert")
        .Function<Fn<&CameraMgr::GetCameraOrthographicSize>>("GetCameraOrthographicSize")
        .Function<Fn<&CameraMgr::SetCameraOrthographicSize>>("SetCameraOrthographicSize")
        .Function<Fn<&CameraMgr::SetActiveMainCamera>>("SetActiveMainCamera")
        .Function<Fn<&CameraMgr::SetForceRatio>>("SetForceRatio")
        .Function<Fn<&CameraMgr::Raycast>>("Raycast")
        .CallbackConstructor<Listener>("ListenerCall")
        .Eq()
        .ToString()
        .Field<&CameraMgr::mainCamera>("mainCamera")
        .Field<&CameraMgr::finalWidth>("finalWidth")
        .Field<&CameraMgr::finalHeight>("finalHeight")
        .Property<&CameraMgr::instance>("instance")
        .Property<&CameraMgr::AutoAdapt, &CameraMgr::set_AutoAdapt>("AutoAdapt")
        .End();
}
