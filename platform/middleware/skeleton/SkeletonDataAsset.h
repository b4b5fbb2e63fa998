// The bundle assets of a skeleton: an atlas asset holds the materials its pages are drawn with,
// and a skeleton data asset holds the skeleton file and its atlas assets. The file is read once,
// when the asset is made, so a bad file fails the load and nothing half-read is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"
#include "platform/middleware/skeleton/SkeletonData.h"
#include "platform/render/Material.h"

namespace middleware::skeleton {

namespace asset_types {
inline constexpr engine::AssetType Atlas{"AtlasAsset", &engine::asset_types::Object};
inline constexpr engine::AssetType SkeletonData{"SkeletonDataAsset", &engine::asset_types::Object};
}  // namespace asset_types

class AtlasAsset : public engine::Object {
public:
    AtlasAsset(std::string name, std::vector<std::shared_ptr<engine::Material>> materials)
        : engine::Object(std::move(name)), materials(std::move(materials)) {}
    std::vector<std::shared_ptr<engine::Material>> materials;
};

class SkeletonDataAsset : public engine::Object {
public:
    // Reads the file; throws SkeletonFileError for a bad one, or for an attachment whose material
    // no atlas holds.
    SkeletonDataAsset(std::string name, std::vector<uint8_t> file,
                      std::vector<std::shared_ptr<AtlasAsset>> atlases, const std::string& what);

    const std::vector<std::shared_ptr<AtlasAsset>>& atlasAssets() const { return atlases_; }
    const std::vector<uint8_t>& skeletonFile() const { return file_; }
    const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return data_; }
    // The atlas material of that name, or null.
    engine::Material* FindMaterial(const std::string& name) const;

private:
    std::vector<uint8_t> file_;
    std::vector<std::shared_ptr<AtlasAsset>> atlases_;
    std::shared_ptr<const SkeletonData> data_;
};

// Adds the listing words "skeleton-atlas" and "skeleton" to the asset type table.
void RegisterSkeletonAssetTypes();

}  // namespace middleware::skeleton

template <>
struct engine::AssetTypeOf<middleware::skeleton::SkeletonDataAsset> {
    static constexpr const AssetType& value = middleware::skeleton::asset_types::SkeletonData;
};
template <>
struct engine::AssetTypeOf<middleware::skeleton::AtlasAsset> {
    static constexpr const AssetType& value = middleware::skeleton::asset_types::Atlas;
};
