// A face part that also moves its shown texture: eight shader floats fed to the part's own
// material each update, whether or not its renderer is enabled (the code does not clamp them).
#pragma once

#include "host/present/facial/BasePart.h"

namespace FacialExpression {

class Transform2dPart : public BasePart {
public:
    static constexpr const char* kTypeName = "FacialExpression.Transform2dPart";

    float positionX = 0.0f;     // "_TranslateX"
    float positionY = 0.0f;     // "_TranslateY"
    float rotate = 0.0f;        // "_Rotate", degrees
    float scaleTop = 1.0f;      // "_ScaleTop"
    float scaleBottom = 1.0f;   // "_ScaleBottom"
    float scaleLeft = 1.0f;     // "_ScaleLeft"
    float scaleRight = 1.0f;    // "_ScaleRight"
    float transparency = 1.0f;  // "_Transparency"

    void UpdatePart() override;
    void UpdateTransform2d();

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace FacialExpression
