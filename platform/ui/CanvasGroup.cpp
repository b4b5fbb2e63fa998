/*
 * Keeps the settings of one canvas group and answers whether an object may be interacted with.
 * AllowsInteraction walks from an object up its ancestors and reads the enabled groups it meets.
 * When a setter changes interactability or parent-ignoring, NotifySelectables tells the
 * selectables below so that they can ask again; alpha and raycast blocking send no such notice.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/Selectable.h"

namespace engine {

void CanvasGroup::set_alpha(float alpha) {
    if (!std::isfinite(alpha)) {
        throw ArgumentError("canvas group alpha must be finite");
    }
    // Clamped to 0..1, so 1.5 is stored as 1 and -0.2 as 0. NaN has to be refused above, because
    // both comparisons would be false for it and it would pass through.
    alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

void CanvasGroup::set_interactable(bool interactable) {
    if (interactable_ == interactable) {
        return;
    }
    interactable_ = interactable;
    NotifySelectables();
}

void CanvasGroup::set_ignoreParentGroups(bool ignore) {
    if (ignore_parent_groups_ == ignore) {
        return;
    }
    ignore_parent_groups_ = ignore;
    NotifySelectables();
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2&, Camera*) const {
    return blocks_raycasts_;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
    for (; object != nullptr; object = object->parent()) {
        bool stop = false;
        for (CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) {
                continue;
            }
            if (!group->interactable_) {
                return false;
            }
            // The flag only stops the climb after this object's groups have all been read. A
            // non-interactable group beside an ignoring one therefore still blocks, while one on
            // the parent does not.
            stop |= group->ignore_parent_groups_;
        }
        if (stop) {
            break;
        }
    }
    return true;
}

void CanvasGroup::NotifySelectables() {
    if (SceneObject* object = sceneObject()) {
        for (Selectable* selectable : object->GetComponentsInChildren<Selectable>()) {
            selectable->OnCanvasGroupChanged();
        }
    }
}

void CanvasGroup::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "CanvasGroup");
    float alpha = alpha_;
    if (ui_detail::ReadFloat(fields, "alpha", alpha)) {
        // Goes through the setter, so loaded values get the same finite check and clamp.
        set_alpha(alpha);
    }
    ui_detail::ReadBool(fields, "interactable", interactable_);
    ui_detail::ReadBool(fields, "blocksRaycasts", blocks_raycasts_);
    ui_detail::ReadBool(fields, "ignoreParentGroups", ignore_parent_groups_);
}

nlohmann::json CanvasGroup::SaveFields() const {
    return {{"alpha", alpha_},
            {"interactable", interactable_},
            {"blocksRaycasts", blocks_raycasts_},
            {"ignoreParentGroups", ignore_parent_groups_}};
}

}  // namespace engine
