// engine.Camera: the camera component's projection, viewport, clear settings, culling mask and
// depth, and the conversions between world, viewport and screen points; with the clear flags.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"

void engine_CameraWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::Camera;
    // The base is Component, and IsA climbs that link when a script looks up engine.Component on
    // an object that has a camera. The six point conversions cover both directions between each
    // pair of world, viewport and screen; rays start only from viewport or screen points. An entry
    // with two accessors can be assigned. The ones with a getter alone, which are main,
    // allCameras, allCamerasCount, pixelWidth and pixelHeight, are read-only, while the viewport
    // itself can be set through rect or pixelRect.
    Class<Camera, engine::Component>(state, "Camera")
        .Function<Fn<&Camera::ResetAspect>>("ResetAspect")
        .Function<Fn<&Camera::WorldToViewportPoint>>("WorldToViewportPoint")
        .Function<Fn<&Camera::WorldToScreenPoint>>("WorldToScreenPoint")
        .Function<Fn<&Camera::ViewportToWorldPoint>>("ViewportToWorldPoint")
        .Function<Fn<&Camera::ScreenToWorldPoint>>("ScreenToWorldPoint")
        .Function<Fn<&Camera::ScreenToViewportPoint>>("ScreenToViewportPoint")
        .Function<Fn<&Camera::ViewportToScreenPoint>>("ViewportToScreenPoint")
        .Function<Fn<&Camera::ViewportPointToRay>>("ViewportPointToRay")
        .Function<Fn<&Camera::ScreenPointToRay>>("ScreenPointToRay")
        .Eq()
        .ToString()
        .Property<&Camera::main>("main")
        .Property<&Camera::allCameras>("allCameras")
        .Property<&Camera::allCamerasCount>("allCamerasCount")
        .Property<&Camera::orthographic, &Camera::set_orthographic>("orthographic")
        .Property<&Camera::orthographicSize, &Camera::set_orthographicSize>("orthographicSize")
        .Property<&Camera::fieldOfView, &Camera::set_fieldOfView>("fieldOfView")
        .Property<&Camera::nearClipPlane, &Camera::set_nearClipPlane>("nearClipPlane")
        .Property<&Camera::farClipPlane, &Camera::set_farClipPlane>("farClipPlane")
        .Property<&Camera::aspect, &Camera::set_aspect>("aspect")
        .Property<&Camera::rect, &Camera::set_rect>("rect")
        .Property<&Camera::pixelRect, &Camera::set_pixelRect>("pixelRect")
        .Property<&Camera::pixelWidth>("pixelWidth")
        .Property<&Camera::pixelHeight>("pixelHeight")
        .Property<&Camera::clearFlags, &Camera::set_clearFlags>("clearFlags")
        .Property<&Camera::backgroundColor, &Camera::set_backgroundColor>("backgroundColor")
        .Property<&Camera::cullingMask, &Camera::set_cullingMask>("cullingMask")
        .Property<&Camera::depth, &Camera::set_depth>("depth")
        .Property<&Camera::targetTexture, &Camera::set_targetTexture>("targetTexture")
        .End();
}

// Registered on its own: the camera's Register does not call this one, so both must run for
// scripts to have the class and the named flags.
void engine_CameraClearFlagsWrap::Register(engine::LuaState& state) {
    using engine::CameraClearFlags;
    // Each name is tied to its enumerator by hand, so a new flag needs a line here before scripts
    // can name it.
    engine::bind::Enum<CameraClearFlags>(state, "CameraClearFlags")
        .Value<CameraClearFlags::Skybox>("Skybox")
        .Value<CameraClearFlags::SolidColor>("SolidColor")
        .Value<CameraClearFlags::Depth>("Depth")
        .Value<CameraClearFlags::Nothing>("Nothing")
        .End();
}
