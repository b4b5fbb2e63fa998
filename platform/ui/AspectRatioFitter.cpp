/*
 * Resizes rects so that width divided by height equals a set ratio. All resizing goes through
 * Apply(), which the setters, enabling, the layout callbacks and ApplyAll() reach, and which reads
 * the current or the parent's rect before it writes a new size. Fitters stay in a shared registry
 * while enabled, and ApplyAll() works through a sorted copy of it.
 */
#include "platform/ui/AspectRatioFitter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRegistry.h"

namespace engine {
namespace {

// The object itself counts, so a root gives 1 and its child 2; a component without an object gives
// 0.
int HierarchyDepth(const Component& component) {
    int depth = 0;
    for (const SceneObject* object = component.sceneObject(); object; object = object->parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

RectTransform* AspectRatioFitter::rect() const {
    return dynamic_cast<RectTransform*>(transform());
}

void AspectRatioFitter::set_aspectMode(AspectMode mode) {
    aspect_mode_ = mode;
    if (isActiveAndEnabled()) {
        Apply();
    }
}

void AspectRatioFitter::set_aspectRatio(float ratio) {
    // The negated comparison also refuses NaN. Zero must stay out because Apply() divides by the
    // ratio.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
        throw ArgumentError("aspect ratio must be positive and finite");
    }
    aspect_ratio_ = ratio;
    if (isActiveAndEnabled()) {
        Apply();
    }
}

void AspectRatioFitter::OnEnable() {
    ui_detail::Enabled<AspectRatioFitter>().Add(this);
    Apply();
}

void AspectRatioFitter::OnDisable() {
    ui_detail::Enabled<AspectRatioFitter>().Remove(this);
}

void AspectRatioFitter::Apply() {
    RectTransform* target = rect();
    if (target == nullptr || aspect_mode_ == AspectMode::None) {
        return;
    }
    if (auto listeners = RectTransform::reapplyDrivenProperties()) {
        listeners.Invoke(target);
    }
    switch (aspect_mode_) {
        case AspectMode::HeightControlsWidth:
            target->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                              target->rect().height * aspect_ratio_);
            break;
        case AspectMode::WidthControlsHeight:
            target->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                              target->rect().width / aspect_ratio_);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // With the anchors on the parent's corners, sizeDelta is the rect's size minus the
            // parent's, so a zero axis matches the parent.
            target->set_anchorMin(Vector2::zero);
            target->set_anchorMax(Vector2::one);
            target->set_anchoredPosition(Vector2::zero);
            const Vector2 parent = target->parentRect().size();
            Vector2 sizeDelta = Vector2::zero;
            // Fit: the parent's width limits when the parent is wider than the ratio allows.
            const bool widthLimits = parent.y * aspect_ratio_ < parent.x;
            // For a 200 by 100 parent and ratio 1, widthLimits is true. Fitting takes the else
            // branch: x is 100 - 200 = -100, giving 100 by 100. Enveloping takes this branch: y is
            // 200 - 100 = 100, giving 200 by 200.
            if (widthLimits != (aspect_mode_ == AspectMode::FitInParent)) {
                sizeDelta.y = parent.x / aspect_ratio_ - parent.y;
            } else {
                sizeDelta.x = parent.y * aspect_ratio_ - parent.x;
            }
            target->set_sizeDelta(sizeDelta);
            break;
        }
        case AspectMode::None:
            break;
    }
}

void AspectRatioFitter::ApplyAll() {
    auto fitters = ui_detail::Enabled<AspectRatioFitter>().items();
    // A fitter may read its parent's rect, so the parent must be sized first; equal depths keep
    // their registry order.
    std::stable_sort(fitters.begin(), fitters.end(), [](const auto* a, const auto* b) {
        return HierarchyDepth(*a) < HierarchyDepth(*b);
    });
    for (AspectRatioFitter* fitter : fitters) {
        if (!fitter->IsDestroyed() && fitter->isActiveAndEnabled()) {
            fitter->Apply();
        }
    }
}

void AspectRatioFitter::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "AspectRatioFitter");
    // The mode is stored first, so the Apply() that set_aspectRatio() may run already uses it.
    ui_detail::ReadEnum(fields, "aspectMode", 5, aspect_mode_);
    float ratio = aspect_ratio_;
    if (ui_detail::ReadFloat(fields, "aspectRatio", ratio)) {
        set_aspectRatio(ratio);
    }
}

nlohmann::json AspectRatioFitter::SaveFields() const {
    return {{"aspectMode", static_cast<int>(aspect_mode_)}, {"aspectRatio", aspect_ratio_}};
}

}  // namespace engine
