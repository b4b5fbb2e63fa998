/*
 * Owns the steps from asset to skeleton to mesh; one mesh object is made at construction, then
 * cleared and refilled rather than replaced.
 */
#include "platform/middleware/skeleton/SkeletonRenderer.h"

#include "platform/core/Log.h"
#include "platform/middleware/skeleton/SkeletonMesh.h"

namespace middleware::skeleton {

SkeletonRenderer::SkeletonRenderer() : mesh_(std::make_shared<engine::Mesh>()) {}

void SkeletonRenderer::Initialize(bool overwrite) {
    if (valid() && !overwrite) {
        return;
    }
    // Virtual, so derived state goes too; without an asset the component ends up uninitialised.
    ClearState();
    if (!data_asset_) {
        return;
    }
    auto skeleton = std::make_shared<Skeleton>(data_asset_->GetSkeletonData());
    if (!initialSkinName.empty() && initialSkinName != "default") {
        if (auto skin = skeleton->data().FindSkin(initialSkinName)) {
            skeleton->SetSkin(std::move(skin));
        } else {
            engine::Log::Warning("Skin not found: " + initialSkinName);
        }
    }
    skeleton->UpdateWorldTransform();
    // Stored last, so `valid()` turns true only once skin and world transforms are set. An unknown
    // skin is logged and does not prevent this.
    skeleton_ = std::move(skeleton);
}

void SkeletonRenderer::ClearState() {
    skeleton_.reset();
    mesh_->Clear();
    mesh_materials_.clear();
}

bool SkeletonRenderer::BuildMesh() {
    if (!skeleton_ || !data_asset_) {
        return false;
    }
    mesh_materials_ = BuildSkeletonMesh(*skeleton_, *data_asset_, &overrides_, *mesh_);
    return true;
}

}  // namespace middleware::skeleton
