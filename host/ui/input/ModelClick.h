// Drags a 3D model with a collider across the screen at its current depth through the
// interface camera, driven by the platform's mouse events on the collider; logs the first
// touch's movement every frame it moves. Without the camera object "UICamera" presses and drags
// only set isDrag. Main thread only; no script binding.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/physics/MouseEvents.h"
#include "platform/render/Camera.h"

class ModelClick : public engine::Component, public engine::IMouseHandler {
public:
    static constexpr const char* kTypeName = "ModelClick";

    static void Register();

    engine::Vector3 screenSpace;
    engine::Vector3 offset;  // model minus the pointer's world point at the press
    engine::Vector3 curScreenSpace;
    engine::Vector3 CurPosition;
    engine::Handle<engine::Camera> uicamera;
    bool isDrag = false;  // a drag has moved the model since the last release

    void Start() override;
    void Update() override;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

private:
    // The world point under the mouse at the model's current screen depth.
    engine::Vector3 PointerAtModelDepth(const engine::Camera& camera) const;
};
