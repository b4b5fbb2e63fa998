/*
 * Runs a skeleton component through its frame: Update advances the animation state, applies it to
 * the bones and refreshes their world transforms, and LateUpdate then builds the mesh and hands it
 * to the object's mesh filter and renderer. Both depend on Initialize, which makes a new animation
 * state for the asset's data.
 */
#include "platform/middleware/skeleton/SkeletonAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace middleware::skeleton {

void SkeletonAnimation::Register() {
    engine::ComponentRegistry::Register<SkeletonAnimation>(kTypeName);
}

SkeletonAnimation* SkeletonAnimation::AddToSceneObject(engine::SceneObject& object,
                                                       std::shared_ptr<SkeletonDataAsset> asset) {
    if (object.GetComponent<engine::MeshFilter>() == nullptr) {
        object.AddComponent<engine::MeshFilter>();
    }
    if (object.GetComponent<engine::MeshRenderer>() == nullptr) {
        object.AddComponent<engine::MeshRenderer>();
    }
    auto* animation = object.AddComponent<SkeletonAnimation>();
    // The asset goes in before Initialize, which reads the skeleton data from it.
    animation->set_skeletonDataAsset(std::move(asset));
    animation->Initialize(false);
    return animation;
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid() && !overwrite) {
        return;
    }
    SkeletonRenderer::Initialize(overwrite);
    if (valid()) {
        // Overwriting replaces the state, so tracks playing on the old one, its time scale and its
        // event handlers do not carry over.
        state_ = std::make_shared<AnimationState>(skeletonDataAsset()->GetSkeletonData());
        LateUpdate();  // the renderer draws the setup pose from the start
    }
}

void SkeletonAnimation::ClearState() {
    SkeletonRenderer::ClearState();
    state_.reset();
}

void SkeletonAnimation::Awake() {
    Initialize(false);
}

void SkeletonAnimation::Update(float dt) {
    if (!valid() || !state_) {
        return;
    }
    // The state multiplies by its own timeScale as well: a dt of 0.02 with 0.5 here and 2 there
    // advances tracks by 0.02 seconds.
    state_->Update(dt * timeScale);
    state_->Apply(*skeleton());
    // Apply poses the bones' local values, so world transforms must be recomputed before the mesh
    // is built.
    skeleton()->UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
    Update(engine::Time::deltaTime());
}

void SkeletonAnimation::LateUpdate() {
    if (!BuildMesh()) {
        return;
    }
    if (auto* filter = GetComponent<engine::MeshFilter>()) {
        filter->set_mesh(meshShared());
    }
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) {
        std::vector<engine::Handle<engine::Material>> materials;
        for (engine::Material* material : meshMaterials()) {
            materials.push_back(engine::HandleOf(material));
        }
        renderer->set_sharedMaterials(std::move(materials));
    }
}

}  // namespace middleware::skeleton
