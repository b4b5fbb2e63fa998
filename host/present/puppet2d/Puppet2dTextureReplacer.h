// The deformable character's texture-replacement settings. They come with the scene data and
// nothing in the host reads them; the component only carries them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

class Puppet2dTextureReplacer : public engine::Component {
public:
    static constexpr const char* kTypeName = "Puppet2dTextureReplacer";
    static void Register();

    engine::Handle<middleware::model2d::Model2D> model;
    std::vector<engine::Handle<engine::Texture>> newTextures;
    engine::Handle<engine::Material> material;
    std::vector<engine::Handle<engine::Material>> ReplaceMaterial;
    engine::Handle<engine::Texture> normalTexture;

    // Fields: model, material, normalTexture (references) and newTextures, ReplaceMaterial
    // (arrays of references), each optional; a reference to something else is refused.
    // Throws engine::ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};
