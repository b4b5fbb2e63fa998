/*
 * Stores the layout sizes of one rect and asks for a layout rebuild when they change. The size
 * setters go through Set, the other two make the same comparison themselves, and all end in
 * SetDirty, which marks the rect with LayoutRebuilder.
 */
#include "platform/ui/LayoutElement.h"

#include <nlohmann/json.hpp>

#include "platform/ui/JsonFields.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void LayoutElement::set_ignoreLayout(bool value) {
    if (ignore_layout_ != value) {
        ignore_layout_ = value;
        SetDirty();
    }
}

void LayoutElement::set_layoutPriority(int value) {
    if (layout_priority_ != value) {
        layout_priority_ = value;
        SetDirty();
    }
}

// The field is a reference to one of this object's size members. Assigning an equal value asks for
// no rebuild, so setters can be called repeatedly at little cost.
void LayoutElement::Set(float& field, float value) {
    if (field != value) {
        field = value;
        SetDirty();
    }
}

void LayoutElement::SetDirty() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Writes the members directly instead of through the setters, so the eight fields lead to a single
// rebuild request at the end.
void LayoutElement::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "LayoutElement");
    ui_detail::ReadBool(fields, "ignoreLayout", ignore_layout_);
    ui_detail::ReadFloat(fields, "minWidth", min_width_);
    ui_detail::ReadFloat(fields, "minHeight", min_height_);
    ui_detail::ReadFloat(fields, "preferredWidth", preferred_width_);
    ui_detail::ReadFloat(fields, "preferredHeight", preferred_height_);
    ui_detail::ReadFloat(fields, "flexibleWidth", flexible_width_);
    ui_detail::ReadFloat(fields, "flexibleHeight", flexible_height_);
    ui_detail::ReadInt(fields, "layoutPriority", layout_priority_);
    SetDirty();
}

nlohmann::json LayoutElement::SaveFields() const {
    return {{"ignoreLayout", ignore_layout_},       {"minWidth", min_width_},
            {"minHeight", min_height_},             {"preferredWidth", preferred_width_},
            {"preferredHeight", preferred_height_}, {"flexibleWidth", flexible_width_},
            {"flexibleHeight", flexible_height_},   {"layoutPriority", layout_priority_}};
}

}  // namespace engine
