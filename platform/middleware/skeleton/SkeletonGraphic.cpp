/*
 * Feeds a skeleton's animation state into its pose and the posed mesh into a canvas renderer. The
 * per-frame hooks only check `freeze` and then call the public methods, so a frozen graphic can
 * still be driven by hand.
 */
#include "platform/middleware/skeleton/SkeletonGraphic.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasRenderer.h"

namespace middleware::skeleton {

void SkeletonGraphic::Register() {
    engine::ComponentRegistry::Register<SkeletonGraphic>(kTypeName);
}

void SkeletonGraphic::Initialize(bool overwrite) {
    // The base makes the same check, but without it here a repeated call would replace `state_`
    // and lose the running animation.
    if (valid() && !overwrite) {
        return;
    }
    SkeletonRenderer::Initialize(overwrite);
    if (valid()) {
        state_ = std::make_shared<AnimationState>(skeletonDataAsset()->GetSkeletonData());
    }
}

void SkeletonGraphic::ClearState() {
    SkeletonRenderer::ClearState();
    state_.reset();
}

void SkeletonGraphic::Awake() {
    Initialize(false);
}

void SkeletonGraphic::Update(float dt) {
    if (!valid() || !state_) {
        return;
    }
    state_->Update(dt * timeScale);
    state_->Apply(*skeleton());
    // The mesh is built from world transforms, so they must follow the newly applied pose.
    skeleton()->UpdateWorldTransform();
}

void SkeletonGraphic::Update() {
    if (!freeze) {
        Update(engine::Time::deltaTime());
    }
}

void SkeletonGraphic::LateUpdate() {
    if (!freeze) {
        UpdateMesh();
    }
}

void SkeletonGraphic::UpdateMesh() {
    if (!BuildMesh()) {
        return;
    }
    if (auto* canvasRenderer = GetComponent<engine::CanvasRenderer>()) {
        canvasRenderer->SetMesh(mesh());
        engine::Material* first = meshMaterials().empty() ? nullptr : meshMaterials().front();
        canvasRenderer->SetMaterial(first, first != nullptr ? first->mainTexture() : nullptr);
    }
}

}  // namespace middleware::skeleton
