// A stencil mask: its own graphic (an image is added when the object has none) draws with a
// material of "Unlit/Mask", every other graphic and renderer of its subtree with one of
// "Unlit/Maskable", both with the stencil reference "_Value" = refValue. Applied on enable, on
// Refresh and when its children change; disabling destroys both materials (the graphics then
// draw with their default material, the renderers with none) and gives nothing back.
// Template-only. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

class MaskExtend : public engine::Component {
public:
    static constexpr const char* kTypeName = "MaskExtend";

    engine::Material* material() const { return material_.get(); }
    void set_material(engine::Handle<engine::Material> value) { material_ = std::move(value); }
    engine::Material* childMaterial() const { return childMaterial_.get(); }
    void set_childMaterial(engine::Handle<engine::Material> value) {
        childMaterial_ = std::move(value);
    }
    // Reaches the materials made after the next disable and enable.
    int32_t refValue() const { return m_refValue; }
    void set_refValue(int32_t value) { m_refValue = value; }
    engine::Graphic* graphic() const { return graphic_.get(); }

    // Makes the missing materials and gives them to the mask's graphic and its subtree.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChildrenChanged() override;

    // {"refValue": integer}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::Handle<engine::Material> Make(const char* shaderName) const;

    engine::Handle<engine::Material> material_;
    engine::Handle<engine::Material> childMaterial_;
    engine::Handle<engine::Graphic> graphic_;
    std::vector<engine::Graphic*> graphics;      // reused for the subtree search
    std::vector<engine::Renderer*> renderers;    // likewise
    int32_t m_refValue = 1;
};
