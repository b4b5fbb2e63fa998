/*
 * Builds the camera's state afresh on each update from its transform and lens, then lets the
 * extensions on its object change it stage by stage. Because nothing carries over from the
 * previous state, corrections do not pile up from frame to frame. The result becomes visible
 * through `state()` only once all stages have run.
 */
#include "platform/middleware/vcam/VirtualCamera.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/vcam/VirtualCameraExtension.h"

namespace middleware::vcam {

void VirtualCamera::Register() {
    engine::ComponentRegistry::Register<VirtualCamera>(kTypeName);
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    CameraState state;
    if (engine::Transform* placement = transform()) {
        state.rawPosition = placement->position();
        state.rawOrientation = placement->rotation();
    }
    state.fieldOfView = fieldOfView;
    engine::SceneObject* object = sceneObject();
    for (int stage = 0; stage < kStageCount; ++stage) {
        // Without an object there are no extensions to call, and the state keeps just the pose and
        // lens values.
        if (object == nullptr) {
            break;
        }
        // Asked for again at each stage, so every enabled extension has handled Body before any
        // handles Aim.
        for (VirtualCameraExtension* extension : object->GetComponents<VirtualCameraExtension>()) {
            if (!extension->enabled()) {
                continue;
            }
            // Caught per call, so the other extensions still run; what the failing one had already
            // changed in `state` stays.
            try {
                extension->PostPipelineStageCallback(*this, static_cast<Stage>(stage), state,
                                                     deltaTime);
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            }
        }
    }
    state_ = state;
}

void VirtualCamera::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("VirtualCamera: fields must be an object");
    }
    // Both values are checked in locals first, so a bad `fieldOfView` does not leave a new
    // priority behind.
    int newPriority = priority;
    float newFieldOfView = fieldOfView;
    if (auto it = fields.find("priority"); it != fields.end()) {
        if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
            throw engine::ArgumentError("VirtualCamera: priority must be a 32-bit integer");
        }
        newPriority = it->get<int>();
    }
    if (auto it = fields.find("fieldOfView"); it != fields.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0 ||
            it->get<double>() >= 180.0) {
            throw engine::ArgumentError("VirtualCamera: fieldOfView must be between 0 and 180");
        }
        newFieldOfView = it->get<float>();
    }
    priority = newPriority;
    fieldOfView = newFieldOfView;
}

nlohmann::json VirtualCamera::SaveFields() const {
    return {{"priority", priority}, {"fieldOfView", fieldOfView}};
}

}  // namespace middleware::vcam
