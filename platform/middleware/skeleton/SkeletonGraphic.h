// The UI skeleton component on a canvas renderer: the skeleton drawn as interface geometry. Each
// frame (unless frozen) its state advances and poses the skeleton, and after animation the mesh
// goes to the canvas renderer with the first atlas material it uses.
#pragma once

#include <memory>

#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/SkeletonRenderer.h"

namespace middleware::skeleton {

class SkeletonGraphic : public SkeletonRenderer {
public:
    static constexpr const char* kTypeName = "SkeletonGraphic";
    static void Register();

    // Allows the graphic to draw through several canvas renderers (one per material); kept as
    // given, the single renderer draws the first material here.
    bool allowMultipleCanvasRenderers = false;
    // While frozen the graphic neither advances nor rebuilds by itself.
    bool freeze = false;
    float timeScale = 1.0f;

    // Null until initialised.
    const std::shared_ptr<AnimationState>& state() const { return state_; }

    void Initialize(bool overwrite = false) override;
    void ClearState() override;
    // Advances the state by dt (times timeScale) and poses the skeleton; frozen or not.
    void Update(float dt);
    // Rebuilds the mesh and hands it to the canvas renderer.
    void UpdateMesh();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::shared_ptr<AnimationState> state_;
};

}  // namespace middleware::skeleton
