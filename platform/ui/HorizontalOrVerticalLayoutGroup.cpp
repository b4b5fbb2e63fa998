/*
 * Measures and places children in a single row or column, with one implementation for both
 * directions. The two concrete classes only pass an axis (0 for width, 1 for height) and whether
 * the group is vertical; from these the shared code tells whether it works along the line of
 * children or across it. For each axis CalcAlongAxis must run before SetChildrenAlongAxis, which
 * divides the real size according to the totals computed there. Both take a child's sizes from
 * GetChildSizes, so measuring and placing agree.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Mathf.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::set_spacing(float value) {
    if (spacing_ != value) {
        spacing_ = value;
        SetDirty();
    }
}

// Takes the flag by reference, so the width and height setters of both flag pairs share one change
// check.
void HorizontalOrVerticalLayoutGroup::SetFlag(bool& flag, bool value) {
    if (flag != value) {
        flag = value;
        SetDirty();
    }
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis,
                                                    bool controlSize, bool childForceExpand,
                                                    float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        // A child whose size the group does not control counts with its present size as both
        // minimum and preferred, so it is never planned smaller.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (childForceExpand) {
        // Force expand gives a child at least one share of the surplus: flexible 0 becomes 1,
        // while 3 stays 3.
        flexible = std::max(flexible, 1.0f);
    }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True when the axis runs across the line of children: height in a row, width in a column.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rect_children_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, control_[axis], force_expand_[axis], min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the line the largest child decides: padding 20 with minimums 50 and 80 gives
            // 100. Along it they add up: with spacing 10 that is 20 + 60 + 90, less the last
            // spacing, 160.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // Without children no spacing was added, so the total must stay at the bare padding.
    if (!alongOtherAxis && !rect_children_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* self = rectTransform();
    if (self == nullptr) {
        return;
    }
    const float size = self->rect().size()[axis];
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    const bool controlSize = control_[axis];
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (RectTransform* child : rect_children_) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, force_expand_[axis], min, preferred, flexible);
            // With size 200, padding 20, minimum 50 and preferred 120, a child gets 120, or the
            // full inner 180 if it is flexible. The inner max keeps the upper bound from falling
            // below the minimum, as std::clamp requires.
            const float required =
                std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required);
            } else {
                // The child keeps its size and is only shifted within its space: 180 of room, a
                // width of 100 and alignment 0.5 move it by 40.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplusSpace = size - GetTotalPreferredSize(axis);
    if (surplusSpace > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f) {
            // Nobody takes the surplus, so the children are aligned as one block. The padding
            // comes off because GetStartOffset is given sizes without padding here, as in the
            // branch above.
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        } else if (GetTotalFlexibleSize(axis) > 0.0f) {
            // Surplus per unit of flexible size: 400 of space, 300 preferred and a flexible total
            // of 2 give 50 each.
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0.0f;
    // Guards against dividing by zero. Between the totals the children shrink evenly: size 200
    // between 100 and 300 gives 0.5, so a child with minimum 40 and preferred 100 gets 70. Below
    // the minimum total the factor stays 0 and the children run past the edge.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    }
    for (RectTransform* child : rect_children_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, force_expand_[axis], min, preferred, flexible);
        const float childSize =
            Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the planned size, not the child's own, so an uncontrolled child still takes
        // up its whole share.
        pos += childSize + spacing_;
    }
}

void HorizontalOrVerticalLayoutGroup::LoadFields(const nlohmann::json& fields) {
    LoadGroupFields(fields, "HorizontalOrVerticalLayoutGroup");
    ui_detail::ReadFloat(fields, "spacing", spacing_);
    // Index 0 is the width and index 1 the height, matching the axis numbers used to look the
    // flags up.
    ui_detail::ReadBool(fields, "childForceExpandWidth", force_expand_[0]);
    ui_detail::ReadBool(fields, "childForceExpandHeight", force_expand_[1]);
    ui_detail::ReadBool(fields, "childControlWidth", control_[0]);
    ui_detail::ReadBool(fields, "childControlHeight", control_[1]);
    SetDirty();
}

nlohmann::json HorizontalOrVerticalLayoutGroup::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveGroupFields(fields);
    fields["spacing"] = spacing_;
    fields["childForceExpandWidth"] = force_expand_[0];
    fields["childForceExpandHeight"] = force_expand_[1];
    fields["childControlWidth"] = control_[0];
    fields["childControlHeight"] = control_[1];
    return fields;
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base step runs in the horizontal pass only; the vertical pass works on rect_children_ as
    // it then stands, so the horizontal one must come first.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Same order as in the row version; only the direction flag differs, which makes the width the
    // axis across the children.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

}  // namespace engine
