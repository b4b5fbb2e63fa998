/*
 * Each update refreshes the inherited texture step, then rebuilds the pupil's local rotation and
 * scale from the current fields, so a changed field shows at the next update.
 */
#include "host/present/facial/PupilPart.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/core/Transform.h"

namespace FacialExpression {

void PupilPart::set_BaseRotate3d(const engine::Vector3& euler) {
    m_baseRotate3d = engine::Quaternion::Euler(euler);
}

void PupilPart::OnEnable() {
    index = 0;
}

void PupilPart::UpdatePart() {
    UpdateTexture();
    UpdateTransform3d();
}

void PupilPart::UpdateTransform3d() {
    // The axes cross over: rotateY turns about x, and rotateX, negated, about y. With m_offset 20,
    // rotateX 0.5 and rotateY 1 give Euler (20, -10, 0).
    const engine::Quaternion look =
        engine::Quaternion::Euler(rotateY * m_offset, -rotateX * m_offset, 0.0f);
    engine::Transform* t = transform();
    // The rest rotation stands on the left, so the look turns about the rest pose's own axes;
    // swapped, it would turn about the parent's.
    t->set_localRotation(m_baseRotate3d * look);
    t->set_localScale(engine::Vector3(scaleX, scaleY, 1.0f));
}

void PupilPart::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    BasePart::LoadFields(fields);
    Read(fields, "m_offset", m_offset);
    Read(fields, "m_baseRotate3d", m_baseRotate3d);
    Read(fields, "rotateX", rotateX);
    Read(fields, "rotateY", rotateY);
    Read(fields, "scaleX", scaleX);
    Read(fields, "scaleY", scaleY);
}

nlohmann::json PupilPart::SaveFields() const {
    nlohmann::json fields = BasePart::SaveFields();
    fields["m_offset"] = m_offset;
    fields["m_baseRotate3d"] = present_fields::Json(m_baseRotate3d);
    fields["rotateX"] = rotateX;
    fields["rotateY"] = rotateY;
    fields["scaleX"] = scaleX;
    fields["scaleY"] = scaleY;
    return fields;
}

}  // namespace FacialExpression
