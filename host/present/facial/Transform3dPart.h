// A face part that also poses its own transform: the pose captured from its local values at
// enabling (or animated since) is applied each update while its renderer is enabled, in world
// space with `isWorld`, else in the parent's.
#pragma once

#include "host/present/facial/Transform2dPart.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace FacialExpression {

class Transform3dPart : public Transform2dPart {
public:
    static constexpr const char* kTypeName = "FacialExpression.Transform3dPart";

    engine::Vector3 position3d;
    engine::Quaternion rotate3d;
    engine::Vector3 scale3d{1.0f, 1.0f, 1.0f};
    bool isWorld = false;

    void OnEnable() override;
    void UpdatePart() override;
    void UpdateTransform3d();

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace FacialExpression
