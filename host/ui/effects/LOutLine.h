// The one-pass outline: every triangle of the graphic's mesh grows by OutlineWidth on each side,
// its texture coordinates grow at the same texel rate, and each vertex carries the triangle's
// former texture box (uv1 = min, tangent.zw = max) for the outline shader. Enabling it gives the
// graphic the outline material. Template-only (no script binding). Main thread only.
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/UIVertex.h"

class LOutLine : public engine::BaseMeshEffect {
public:
    static constexpr const char* kTypeName = "LOutLine";

    engine::Color OutlineColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t OutlineWidth = 0;

    // The working list every instance shares, refilled at each modification.
    static std::vector<engine::UIVertex> m_VetexList;

    using engine::BaseMeshEffect::ModifyMesh;
    void ModifyMesh(engine::VertexHelper& vh) override;
    // Grows each whole triangle of the list (one or two trailing vertices stay as they are).
    void _ProcessVertices(std::vector<engine::UIVertex>& list) const;

    void OnEnable() override;

    // {"OutlineColor": [r, g, b, a], "OutlineWidth": integer}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // Gives the graphic the outline material, the canvas the channels it needs, then refreshes.
    void SetMat();
    void _Refresh();
};
