// A two-colour gradient over a graphic's vertices along a direction: the vertex whose position
// projects least on gradientDir takes topColor, the greatest bottomColor, the others blend
// linearly. Published to the scripts. Main thread only.
#pragma once

#include "platform/core/Color32.h"
#include "platform/core/Vector3.h"
#include "platform/ui/BaseMeshEffect.h"

class Gradient : public engine::BaseMeshEffect {
public:
    static constexpr const char* kTypeName = "Gradient";

    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
    engine::Vector3 gradientDir{0.0f, -1.0f, 0.0f};

    using engine::BaseMeshEffect::ModifyMesh;
    // Nothing while the effect is not active or the builder is empty. When every projection
    // is the same, every vertex takes topColor.
    void ModifyMesh(engine::VertexHelper& vh) override;

    // {"topColor": [r, g, b, a] bytes, "bottomColor": [...], "gradientDir": [x, y, z]}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
