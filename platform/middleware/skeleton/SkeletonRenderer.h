// What the world and UI skeleton components share: the skeleton data asset, the skeleton made
// from it at initialisation (with the initial skin), the material override map and the mesh
// built from the posed skeleton.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/skeleton/MaterialOverrideMap.h"
#include "platform/middleware/skeleton/Skeleton.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/render/Mesh.h"

namespace middleware::skeleton {

class SkeletonRenderer : public engine::Component {
public:
    SkeletonRenderer();

    const std::shared_ptr<SkeletonDataAsset>& skeletonDataAsset() const { return data_asset_; }
    // Setting an asset does not initialise; null clears the reference.
    void set_skeletonDataAsset(std::shared_ptr<SkeletonDataAsset> asset) {
        data_asset_ = std::move(asset);
    }
    // The skin set at initialisation; empty or "default" leaves the skeleton without an
    // explicit skin.
    std::string initialSkinName;

    // Makes the skeleton from the asset (nothing without one). An initialised component is left
    // alone unless `overwrite`.
    virtual void Initialize(bool overwrite = false);
    // Drops the skeleton (and what derived components made with it).
    virtual void ClearState();
    bool valid() const { return skeleton_ != nullptr; }
    Skeleton* skeleton() const { return skeleton_.get(); }

    MaterialOverrideMap& CustomMaterialOverride() { return overrides_; }
    const MaterialOverrideMap& CustomMaterialOverride() const { return overrides_; }

    // The mesh of the last build and the material of each of its sub-meshes.
    const engine::Mesh& mesh() const { return *mesh_; }
    const std::vector<engine::Material*>& meshMaterials() const { return mesh_materials_; }

protected:
    // Rebuilds the mesh from the current pose; false when there is nothing to build from.
    bool BuildMesh();
    const std::shared_ptr<engine::Mesh>& meshShared() const { return mesh_; }

private:
    std::shared_ptr<SkeletonDataAsset> data_asset_;
    std::shared_ptr<Skeleton> skeleton_;
    MaterialOverrideMap overrides_;
    std::shared_ptr<engine::Mesh> mesh_;
    std::vector<engine::Material*> mesh_materials_;
};

}  // namespace middleware::skeleton
