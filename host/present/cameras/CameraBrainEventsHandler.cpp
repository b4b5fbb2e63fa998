/*
 * Turns the brain's two events into script callbacks and uses the component's own enabled flag as
 * the "watching" state. Awake subscribes to the brain on the same object, and OnDestroy undoes
 * this. Either event enables the component, which lets Update poll the brain until it stops
 * blending, raise OnBlendFinished and disable the component again.
 */
#include "host/present/cameras/CameraBrainEventsHandler.h"

#include "host/present/cameras/CameraTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace {

namespace vc = middleware::vcam;

using Activated = engine::Callback<void(vc::VirtualCameraBase*, vc::VirtualCameraBase*)>;
using Cut = engine::Callback<void(vc::CameraBrain*)>;

// A missing or destroyed camera gives an empty name, so the log lines can be built without a
// previous camera.
std::string NameOf(const vc::VirtualCameraBase* camera) {
    return engine::Object::IsAlive(camera) ? camera->name() : std::string();
}

std::shared_ptr<vc::VirtualCameraBase> Shared(vc::VirtualCameraBase* camera) {
    return engine::HandleOf(camera).shared();
}

}  // namespace

void CameraBrainEventsHandler::Register() {
    engine::ComponentRegistry::Register<CameraBrainEventsHandler>(kTypeName);
}

void CameraBrainEventsHandler::Awake() {
    _cameraBrain = engine::HandleOf(GetComponent<vc::CameraBrain>());
    if (vc::CameraBrain* brain = _cameraBrain.get()) {
        brain->cameraActivatedEvent.AddListener(
            Activated::Bind(this, &CameraBrainEventsHandler::OnCameraActivated));
        brain->cameraCutEvent.AddListener(Cut::Bind(this, &CameraBrainEventsHandler::OnCameraCutted));
    }
}

void CameraBrainEventsHandler::OnCameraActivated(vc::VirtualCameraBase* now,
                                                 vc::VirtualCameraBase* previous) {
    engine::Log::Info(camera_texts::kBlendingFrom + NameOf(previous) + camera_texts::kTo +
                      NameOf(now));
    // Enabled before the callback runs, so Update is already set to watch this blend whatever the
    // listener does.
    set_enabled(true);
    if (!OnBlendStarted.empty()) {
        OnBlendStarted.Invoke(Shared(previous));
    }
}

void CameraBrainEventsHandler::OnCameraCutted(vc::CameraBrain* brain) {
    vc::VirtualCameraBase* camera = brain != nullptr ? brain->activeVirtualCamera() : nullptr;
    engine::Log::Info(camera_texts::kCutTo + NameOf(camera));
    // A cut starts the watch too, so OnBlendFinished follows OnCutFinished once Update finds the
    // brain not blending.
    set_enabled(true);
    if (!OnCutFinished.empty()) {
        OnCutFinished.Invoke(Shared(camera));
    }
}

void CameraBrainEventsHandler::Update() {
    vc::CameraBrain* brain = _cameraBrain.get();
    if (brain != nullptr && brain->isBlending()) {
        return;
    }
    // Without a brain there is no camera to report, but the component still goes to sleep below.
    if (brain != nullptr && !OnBlendFinished.empty()) {
        OnBlendFinished.Invoke(Shared(brain->activeVirtualCamera()));
    }
    set_enabled(false);
}

void CameraBrainEventsHandler::OnDestroy() {
    // The brain may have been destroyed first, in which case there is nothing to unsubscribe from.
    // The callbacks are bound again from the same object and methods as in Awake, so the two lists
    // must stay in step.
    if (vc::CameraBrain* brain = _cameraBrain.get()) {
        brain->cameraActivatedEvent.RemoveListener(
            Activated::Bind(this, &CameraBrainEventsHandler::OnCameraActivated));
        brain->cameraCutEvent.RemoveListener(
            Cut::Bind(this, &CameraBrainEventsHandler::OnCameraCutted));
    }
}
