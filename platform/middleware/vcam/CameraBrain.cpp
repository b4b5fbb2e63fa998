/*
 * Chooses the virtual camera to film through and drives the real camera from it. StepAll runs
 * ManualUpdate on the enabled brains; each picks the live camera, refreshes its state, mixes in
 * the earlier picture while a blend runs, and writes the result to its own object. `output_` keeps
 * what was shown last and is the starting point of the next blend. Event handlers run in the
 * middle of a step, so the code checks again afterwards what they may have destroyed.
 */
#include "platform/middleware/vcam/CameraBrain.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LoopInsert.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace middleware::vcam {
namespace {

// Never destroyed: brains held by scenes that outlive static destruction still leave the list.
std::vector<CameraBrain*>& Enabled() {
    static auto* brains = new std::vector<CameraBrain*>();
    return *brains;
}

void Leave(CameraBrain* brain) {
    auto& brains = Enabled();
    brains.erase(std::remove(brains.begin(), brains.end(), brain), brains.end());
}

// Smoothstep easing: t = 0.25 gives 0.0625 * 2.5, about 0.156. The final poses go into the raw
// fields and the corrections keep their defaults, so corrections already contained in the poses
// are not applied twice.
CameraState Blend(const CameraState& from, const CameraState& to, float t) {
    const float eased = t * t * (3.0f - 2.0f * t);
    CameraState out;
    out.rawPosition = engine::Vector3::Lerp(from.finalPosition(), to.finalPosition(), eased);
    out.rawOrientation =
        engine::Quaternion::Slerp(from.finalOrientation(), to.finalOrientation(), eased);
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * eased;
    return out;
}

template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

struct BrainStepTag {};

}  // namespace

CameraBrain::CameraBrain() = default;

CameraBrain::~CameraBrain() {
    // The list holds raw pointers, so a brain must not be destroyed while still on it.
    Leave(this);
}

void CameraBrain::Register() {
    engine::ComponentRegistry::Register<CameraBrain>(kTypeName);
}

VirtualCameraBase* CameraBrain::PickLive() {
    VirtualCameraBase* live = nullptr;
    for (VirtualCameraBase* camera : VirtualCameraBase::enabledCameras()) {
        // The list is in enable order, so `>=` lets the later of two equals win: priorities 10,
        // 20, 20 pick the third camera.
        if (live == nullptr || camera->priority >= live->priority) {
            live = camera;
        }
    }
    return live;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    // A handler may destroy this brain; its memory stays until the step ends.
    const std::shared_ptr<engine::Object> keep = weak_from_this().lock();
    VirtualCameraBase* live = PickLive();
    if (live == nullptr) {
        // With no active camera remembered, the next one to appear counts as the first and cuts
        // in.
        active_.reset();
        blending_ = false;
        return;
    }
    VirtualCameraBase* previous = active_.get();
    if (live != previous) {
        // Written as a negated comparison so that NaN cuts too; a blend therefore starts only with
        // a time above 0, which the division by `blend_time_` relies on.
        const bool cut = previous == nullptr || !(defaultBlendTime > 0.0f);
        if (cut) {
            blending_ = false;
        } else {
            // Starts from the picture last shown, not from the previous camera's state, so a
            // change in the middle of a blend does not jump.
            blend_from_ = output_;
            blend_elapsed_ = 0.0f;
            // Copied, so that changing `defaultBlendTime` later does not disturb the blend already
            // running.
            blend_time_ = defaultBlendTime;
            blending_ = true;
        }
        // Set before the events are raised, so handlers that ask the brain already see the new
        // camera.
        active_ = engine::HandleOf(live);
        Guarded([&] { cameraActivatedEvent.Invoke(live, previous); });
        if (cut && !IsDestroyed()) {
            Guarded([&] { cameraCutEvent.Invoke(this); });
        }
    }
    // Read again through the handle, because a handler may have destroyed the camera or this
    // brain.
    live = active_.get();
    if (live == nullptr || IsDestroyed()) {
        return;
    }
    live->UpdateCameraState(deltaTime);
    CameraState shown = live->state();
    if (blending_) {
        // A negative step must not run the blend backwards. The live camera is updated throughout,
        // so the blend heads for a moving goal from a fixed start.
        blend_elapsed_ += std::max(0.0f, deltaTime);
        const float t = blend_elapsed_ / blend_time_;
        if (t >= 1.0f) {
            blending_ = false;
        } else {
            shown = Blend(blend_from_, shown, t);
        }
    }
    output_ = shown;
    Write(output_);
}

void CameraBrain::Write(const CameraState& state) {
    if (engine::Transform* placement = transform()) {
        placement->SetPositionAndRotation(state.finalPosition(), state.finalOrientation());
    }
    if (auto* camera = GetComponent<engine::Camera>()) {
        camera->set_fieldOfView(state.fieldOfView);
    }
}

void CameraBrain::StepAll(float deltaTime) {
    const std::vector<CameraBrain*> snapshot = Enabled();
    for (CameraBrain* brain : snapshot) {
        const auto& enabled = Enabled();
        // Only compares addresses, so a brain that an earlier one's handlers disabled or destroyed
        // is skipped without being touched.
        if (std::find(enabled.begin(), enabled.end(), brain) != enabled.end()) {
            brain->ManualUpdate(deltaTime);
        }
    }
}

void CameraBrain::OnEnable() {
    // Enabling twice must not list the brain twice, or it would step twice per frame.
    Leave(this);
    Enabled().push_back(this);
}

void CameraBrain::OnDisable() {
    Leave(this);
}

void CameraBrain::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("CameraBrain: fields must be an object");
    }
    if (auto it = fields.find("defaultBlendTime"); it != fields.end()) {
        // A missing key keeps the current value; a bad one throws before the field is changed.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
            it->get<double>() > 1.0e6) {
            throw engine::ArgumentError(
                "CameraBrain: defaultBlendTime must be a number of seconds from 0 to 1e6");
        }
        defaultBlendTime = it->get<float>();
    }
}

nlohmann::json CameraBrain::SaveFields() const {
    return {{"defaultBlendTime", defaultBlendTime}};
}

void InstallCameraBrainStep() {
    using namespace engine;
    InsertLoopSystemOnce(LoopSystem::Of<BrainStepTag>(
                              "CameraBrainUpdate",
                              [] { CameraBrain::StepAll(Time::deltaTime()); }),
                          loop_names::kLateUpdate, LoopPlace::After,
                          loop_names::kComponentsLateUpdate, true);
}

}  // namespace middleware::vcam
