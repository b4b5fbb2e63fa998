// Base of the layout groups: the children that take part (active rects not ignoring the
// layout), padding and child alignment, the group's own sizes as a layout element, and the
// placement of a child along an axis from the parent's top-left edge. Every step is virtual, so a
// derived group (the screen-ratio adapters) may change one axis and keep the rest.
#pragma once

#include <vector>

#include "platform/core/Vector2.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    void set_padding(const RectOffset& value);
    TextAnchor childAlignment() const { return child_alignment_; }
    void set_childAlignment(TextAnchor value);

    // Collects the children; derived groups call it first.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    float minWidth() const override { return GetTotalMinSize(0); }
    float preferredWidth() const override { return GetTotalPreferredSize(0); }
    float flexibleWidth() const override { return GetTotalFlexibleSize(0); }
    float minHeight() const override { return GetTotalMinSize(1); }
    float preferredHeight() const override { return GetTotalPreferredSize(1); }
    float flexibleHeight() const override { return GetTotalFlexibleSize(1); }
    int layoutPriority() const override { return 0; }

    // The children of the last input calculation.
    const std::vector<RectTransform*>& rectChildren() const { return rect_children_; }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override { SetDirty(); }

protected:
    float GetTotalMinSize(int axis) const { return total_min_[axis]; }
    float GetTotalPreferredSize(int axis) const { return total_preferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return total_flexible_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of that size starts on the axis, by padding and alignment.
    virtual float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1 along the axis (left to right, top to bottom).
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child at the top-left edge on the axis and puts it `pos` in; with a size, sets
    // it too.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;
    // Asks for a rebuild of the layout this group takes part in.
    void SetDirty();
    bool isRootLayoutGroup() const;

    void LoadGroupFields(const nlohmann::json& fields, const char* type);
    void SaveGroupFields(nlohmann::json& fields) const;

    std::vector<RectTransform*> rect_children_;

private:
    RectOffset padding_;
    TextAnchor child_alignment_ = TextAnchor::UpperLeft;
    Vector2 total_min_;
    Vector2 total_preferred_;
    Vector2 total_flexible_;
};

}  // namespace engine
