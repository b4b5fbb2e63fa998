/*
 * Moves a model with the mouse and, separately, logs touch movement. A press stores the gap
 * between the model and the pointer's world point; drag events add it back, so the model doesn't
 * jump to the cursor. Start has to find the camera before either handler can move anything.
 */
#include "host/ui/input/ModelClick.h"

#include <cstdio>
#include <string>

#include "host/ui/input/InputDetail.h"
#include "host/ui/input/InputTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"

using engine::Input;

void ModelClick::Register() {
    engine::ComponentRegistry::Register<ModelClick>(kTypeName);
}

void ModelClick::Start() {
    uicamera = input_detail::FindOn<engine::Camera>(input_texts::kUICamera);
}

void ModelClick::Update() {
    if (Input::touchCount() < 1) {
        return;
    }
    const engine::Touch touch = Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) {
        return;
    }
    // Two decimals with a point whatever the process locale: printf's "C" locale numbers.
    char movement[96];
    // A movement of 3 and -1.5 is written as "(3.00, -1.50)".
    std::snprintf(movement, sizeof movement, "(%.2f, %.2f)",
                  static_cast<double>(touch.deltaPosition.x),
                  static_cast<double>(touch.deltaPosition.y));
    engine::Log::Info(std::string(input_texts::kTouchDelta) + movement);
}

engine::Vector3 ModelClick::PointerAtModelDepth(const engine::Camera& camera) const {
    // The z of a screen point is its depth from the camera, so reusing the model's own depth keeps
    // the drag in its plane.
    const float depth = camera.WorldToScreenPoint(transform()->position()).z;
    const engine::Vector3 mouse = Input::mousePosition();
    return camera.ScreenToWorldPoint({mouse.x, mouse.y, depth});
}

void ModelClick::OnMouseDown() {
    if (const engine::Camera* camera = uicamera.get()) {
        // Model at x 5 and pointer at x 4 give 1; a pointer at 6 then puts the model at 7.
        offset = transform()->position() - PointerAtModelDepth(*camera);
    }
}

void ModelClick::OnMouseDrag() {
    if (const engine::Camera* camera = uicamera.get()) {
        transform()->set_position(PointerAtModelDepth(*camera) + offset);
    }
    isDrag = true;
}

void ModelClick::OnMouseUp() {
    isDrag = false;
}
