// Shader and material assets as bundles hold them (the classes live with the renderers, which
// carry materials); here their asset types.
#pragma once

#include "platform/assets/AssetType.h"
#include "platform/render/Material.h"

namespace engine {

template <>
struct AssetTypeOf<Shader> {
    static constexpr const AssetType& value = asset_types::Shader;
};
template <>
struct AssetTypeOf<Material> {
    static constexpr const AssetType& value = asset_types::Material;
};

}  // namespace engine
