// The world-space skeleton component, drawn by the mesh renderer of its object: each frame its
// animation state advances on the scaled frame time and poses the skeleton; after animation the
// mesh is built and the renderer draws it with the atlas materials its slots use (each replaced
// through the override map). Initialisation builds the setup pose's mesh at once.
#pragma once

#include <memory>

#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/SkeletonRenderer.h"

namespace engine {
class SceneObject;
}

namespace middleware::skeleton {

class SkeletonAnimation : public SkeletonRenderer {
public:
    static constexpr const char* kTypeName = "SkeletonAnimation";
    static void Register();

    // Adds the component (and a mesh filter and a mesh renderer where missing) to `object`, with
    // the asset, initialised.
    static SkeletonAnimation* AddToSceneObject(engine::SceneObject& object,
                                               std::shared_ptr<SkeletonDataAsset> asset);

    // Null until initialised.
    const std::shared_ptr<AnimationState>& state() const { return state_; }
    float timeScale = 1.0f;

    void Initialize(bool overwrite = false) override;
    void ClearState() override;

    // Advances the state by dt (times timeScale), poses the skeleton and its world transform.
    void Update(float dt);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<AnimationState> state_;
};

}  // namespace middleware::skeleton
