/*
 * Stores what a graphic hands over for drawing, with the material and texture held as handles and
 * the mesh as a private copy, and saves only the cull flag.
 */
#include "platform/ui/CanvasRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/ui/JsonFields.h"

namespace engine {

CanvasRenderer::CanvasRenderer() : mesh_(std::make_shared<Mesh>("CanvasRenderer mesh")) {}

void CanvasRenderer::SetMaterial(Material* material, Object* texture) {
    material_ = HandleOf(material);
    texture_ = HandleOf(texture);
}

void CanvasRenderer::SetMesh(const Mesh& mesh) {
    // Copies into the existing mesh object, so a reference obtained from GetMesh stays valid and
    // shows the new data.
    mesh_->CopyDataFrom(mesh);
}

void CanvasRenderer::Clear() {
    mesh_->Clear();
    material_.reset();
    texture_.reset();
}

void CanvasRenderer::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "CanvasRenderer");
    ui_detail::ReadBool(fields, "cull", cull_);
}

nlohmann::json CanvasRenderer::SaveFields() const {
    return {{"cull", cull_}};
}

}  // namespace engine
