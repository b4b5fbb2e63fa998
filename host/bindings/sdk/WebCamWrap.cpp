// The camera preview's script table, with the constructor of its capture callback type.
#include "host/bindings/sdk/CaptureWraps.h"
#include "host/sdk/capture/WebCam.h"
#include "platform/lua/LuaBinding.h"

void WebCamWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<WebCam, engine::Component>(state, "WebCam")
        .Function<Fn<&WebCam::SwitchCam>>("SwitchCam")
        .Function<Fn<&WebCam::Take>>("Take")
        .CallbackConstructor<WebCam::TakeCallback>("TakeCallback")
        .Eq()
        .ToString()
        .Field<&WebCam::takeCallback>("takeCallback")
        .End();
}
