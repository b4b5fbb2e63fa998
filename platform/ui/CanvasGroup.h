// Settings shared by an interface subtree: alpha, whether its controls can be used, and whether
// its graphics take raycast hits. Groups combine up the hierarchy until one ignores its parents.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RaycastFilter.h"

namespace engine {

class CanvasGroup : public Component, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void set_alpha(float alpha);
    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    bool blocksRaycasts() const { return blocks_raycasts_; }
    void set_blocksRaycasts(bool blocks) { blocks_raycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignore_parent_groups_; }
    void set_ignoreParentGroups(bool ignore);

    bool IsRaycastLocationValid(const Vector2& screenPoint, Camera* eventCamera) const override;

    // True unless an enabled group on `object` or above it (up to one that ignores its parents)
    // is not interactable.
    static bool AllowsInteraction(const SceneObject* object);

    // {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
    void OnEnable() override { NotifySelectables(); }
    void OnDisable() override { NotifySelectables(); }

private:
    void NotifySelectables();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocks_raycasts_ = true;
    bool ignore_parent_groups_ = false;
};

}  // namespace engine
