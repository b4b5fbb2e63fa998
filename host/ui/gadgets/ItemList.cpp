/*
 * Carries a list of object references between template JSON and the component. Loading resolves
 * the array entry by entry and then replaces the list; saving writes the handles back in the same
 * order.
 */
#include "host/ui/gadgets/ItemList.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"

void ItemList::Register() {
    engine::ComponentRegistry::Register<ItemList>(kTypeName);
}

void ItemList::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    const auto* value = widget_fields::Find(fields, "prefabItem");
    if (value == nullptr) {
        return;
    }
    if (!value->is_array()) {
        widget_fields::Bad("prefabItem", "must be an array");
    }
    // Built aside and moved in last, so prefabItem keeps its old handles until the whole array has
    // been read.
    std::vector<engine::Handle<engine::SceneObject>> read;
    for (const auto& entry : *value) {
        if (!entry.is_null() && !(entry.is_object() && entry.contains("instanceID"))) {
            widget_fields::Bad("prefabItem", "must hold references or null");
        }
        // An entry whose object is not found still takes a slot, so positions in the template
        // match indices in the list.
        read.push_back(engine::HandleOf(engine::ReferencedObject<engine::SceneObject>(entry)));
    }
    prefabItem = std::move(read);
}

nlohmann::json ItemList::SaveFields() const {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : prefabItem) {
        items.push_back(widget_fields::Json(item.get()));
    }
    return {{"prefabItem", items}};
}
