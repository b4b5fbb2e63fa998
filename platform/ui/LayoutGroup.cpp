/*
 * Gathers the children a layout group arranges, holds the totals it reports as a layout element,
 * and turns padding and alignment into child positions. The horizontal input step fills
 * rect_children_, so it must run before anything that reads that list. Derived groups store their
 * totals through SetLayoutInputForAxis, then place children with GetStartOffset and
 * SetChildAlongAxis. Property changes and hierarchy events end in LayoutRebuilder, which queues
 * the work instead of doing it here.
 */
#include "platform/ui/LayoutGroup.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

bool IgnoresLayout(const SceneObject& object) {
    for (ILayoutIgnorer* ignorer : object.GetComponents<ILayoutIgnorer>()) {
        if (ignorer->ignoreLayout()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void LayoutGroup::set_padding(const RectOffset& value) {
    // An equal value must not queue a rebuild, so the comparison comes first.
    if (!(padding_ == value)) {
        padding_ = value;
        SetDirty();
    }
}

void LayoutGroup::set_childAlignment(TextAnchor value) {
    if (child_alignment_ != value) {
        child_alignment_ = value;
        SetDirty();
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the null check, so a group without a rect ends with an empty list and not
    // with pointers from the last pass.
    rect_children_.clear();
    const RectTransform* self = rectTransform();
    if (self == nullptr) {
        return;
    }
    for (int i = 0; i < self->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(self->GetChild(i));
        const SceneObject* object = child ? child->sceneObject() : nullptr;
        if (object == nullptr || !object->activeInHierarchy() || IgnoresLayout(*object)) {
            continue;
        }
        rect_children_.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
    total_min_[axis] = totalMin;
    total_preferred_[axis] = totalPreferred;
    total_flexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int anchor = static_cast<int>(child_alignment_);
    // The anchor value is read as row * 3 + column. Value 5 gives column 2, so 1.0 on axis 0, and
    // row 1, so 0.5 on axis 1.
    return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const RectTransform* self = rectTransform();
    const float available = self ? self->rect().size()[axis] : 0.0f;
    // With 200 available, padding 10 and 20, and content of 100, the surplus is 70; centred, the
    // start is 10 + 35 = 45. Content that does not fit makes the surplus negative, which moves a
    // centred start before the padding: content of 200 starts at -5.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
           surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    if (rect != nullptr) {
        // The placement collapses the anchors on this axis to one edge, after which sizeDelta is
        // the child's whole size there.
        SetChildAlongAxis(rect, axis, pos, rect->sizeDelta()[axis]);
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    if (rect == nullptr) {
        return;
    }
    rect->SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetDirty() {
    if (!IsActive()) {
        return;
    }
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
    // Inactive now, so mark directly: the layout around it changes.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

bool LayoutGroup::isRootLayoutGroup() const {
    const Transform* parent = transform() ? transform()->parent() : nullptr;
    const SceneObject* object = parent ? parent->sceneObject() : nullptr;
    return object == nullptr || object->GetComponent<ILayoutGroup>() == nullptr;
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // A nested group is sized by its parent's group, whose own rebuild reaches it, so just the
    // outermost one needs to ask.
    if (isRootLayoutGroup()) {
        SetDirty();
    }
}

void LayoutGroup::LoadGroupFields(const nlohmann::json& fields, const char* type) {
    ui_detail::RequireObject(fields, type);
    if (const auto it = fields.find("padding"); it != fields.end()) {
        if (!it->is_array() || it->size() != 4) {
            throw ArgumentError("field \"padding\" must be [left, right, top, bottom]");
        }
        int values[4];
        for (int i = 0; i < 4; ++i) {
            if (!(*it)[i].is_number_integer()) {
                throw ArgumentError("field \"padding\" must hold integers");
            }
            const auto v = (*it)[i].get<int64_t>();
            // Checked while still 64 bits wide, before the narrowing to int.
            if (v < -100000 || v > 100000) {
                throw ArgumentError("field \"padding\" is out of range");
            }
            values[i] = static_cast<int>(v);
        }
        // Assigned after all four entries pass, so a bad entry throws with the old padding still
        // in place.
        padding_ = {values[0], values[1], values[2], values[3]};
    }
    ui_detail::ReadEnum(fields, "childAlignment", 9, child_alignment_);
}

void LayoutGroup::SaveGroupFields(nlohmann::json& fields) const {
    // Same order as the load expects: left, right, top, bottom.
    fields["padding"] = {padding_.left, padding_.right, padding_.top, padding_.bottom};
    fields["childAlignment"] = static_cast<int>(child_alignment_);
}

}  // namespace engine
