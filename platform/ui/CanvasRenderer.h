// The per-graphic render state a canvas keeps: a colour that transitions fade to, an alpha, the
// cull flag, and what the graphic last handed over for drawing: its mesh, its material and its
// main texture. Culled graphics are not drawn and take no raycast hits.
#pragma once

#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class CanvasRenderer : public Component {
public:
    CanvasRenderer();

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool cull() const { return cull_; }
    void set_cull(bool cull) { cull_ = cull; }

    // The material and main texture to draw with (either may be null). A material destroyed
    // since reads as none.
    void SetMaterial(Material* material, Object* texture);
    Material* GetMaterial() const { return material_.get(); }
    Object* GetTexture() const { return texture_.get(); }
    // True while the material set has been destroyed since (the graphic then hands over
    // another at its next canvas update).
    bool materialLost() const { return material_.raw() != nullptr && !material_.alive(); }

    // The vertices and triangles to draw: a copy of the mesh's data into this renderer's own
    // mesh, which keeps its storage across updates.
    void SetMesh(const Mesh& mesh);
    const Mesh& GetMesh() const { return *mesh_; }
    // Drops the mesh's data, the material and the texture.
    void Clear();

    // {"cull": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    Color color_ = Color::white;
    bool cull_ = false;
    Handle<Material> material_;
    Handle<Object> texture_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
