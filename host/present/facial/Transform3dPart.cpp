/*
 * Adds a 3D pose on top of the 2D part: enabling takes the pose from the transform, and each
 * update writes it back after the texture and shader steps.
 */
#include "host/present/facial/Transform3dPart.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace FacialExpression {

// Starting from the current local values leaves a local-space part where it stands at its first
// update. A pose loaded before this call is replaced.
void Transform3dPart::OnEnable() {
    engine::Transform* t = transform();
    position3d = t->localPosition();
    rotate3d = t->localRotation();
    scale3d = t->localScale();
}

void Transform3dPart::UpdatePart() {
    UpdateTexture();
    UpdateTransform2d();
    UpdateTransform3d();
}

void Transform3dPart::UpdateTransform3d() {
    engine::Renderer* renderer = Renderer();
    // A hidden part leaves its transform alone, though UpdatePart has already run the texture and
    // shader steps.
    if (renderer == nullptr || !renderer->enabled()) {
        return;
    }
    engine::Transform* t = transform();
    if (isWorld) {
        t->set_position(position3d);
        t->set_rotation(rotate3d);
    } else {
        t->set_localPosition(position3d);
        t->set_localRotation(rotate3d);
    }
    // Scale is written locally in both modes; isWorld affects position and rotation alone.
    t->set_localScale(scale3d);
}

void Transform3dPart::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    Transform2dPart::LoadFields(fields);
    Read(fields, "position3d", position3d);
    Read(fields, "rotate3d", rotate3d);
    Read(fields, "scale3d", scale3d);
    Read(fields, "isWorld", isWorld);
}

nlohmann::json Transform3dPart::SaveFields() const {
    using present_fields::Json;
    nlohmann::json fields = Transform2dPart::SaveFields();
    fields["position3d"] = Json(position3d);
    fields["rotate3d"] = Json(rotate3d);
    fields["scale3d"] = Json(scale3d);
    fields["isWorld"] = isWorld;
    return fields;
}

}  // namespace FacialExpression
