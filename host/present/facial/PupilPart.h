// A face part that turns a pupil: its local rotation is the rest rotation turned by the look
// direction (units of `m_offset` degrees), its local scale the pupil's x and y scale. It shows
// expression 0 from each enabling on.
#pragma once

#include "host/present/facial/BasePart.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace FacialExpression {

class PupilPart : public BasePart {
public:
    static constexpr const char* kTypeName = "FacialExpression.PupilPart";

    float m_offset = 20.0f;  // degrees per unit of rotateX and rotateY
    engine::Quaternion m_baseRotate3d;
    float rotateX = 0.0f;
    float rotateY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // The rest rotation from Euler angles in degrees (the engine's order: z, then x, then y).
    void set_BaseRotate3d(const engine::Vector3& euler);

    void OnEnable() override;
    void UpdatePart() override;
    void UpdateTransform3d();

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace FacialExpression
