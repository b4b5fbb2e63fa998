// Template fields of the small interface components (private to host/ui/gadgets): a transform
// field takes a reference to the transform or to its object.
#pragma once

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace gadget_fields {

// Absent: unchanged; null: cleared; a reference to something gone or of another kind: none.
inline void ReadTransform(const nlohmann::json& fields, const char* key,
                          engine::Handle<engine::Transform>& out) {
    const auto* value = widget_fields::Find(fields, key);
    if (value == nullptr) {
        return;
    }
    if (value->is_null()) {
        out = engine::Handle<engine::Transform>();
        return;
    }
    if (!value->is_object() || !value->contains("instanceID")) {
        widget_fields::Bad(key, "must be a reference");
    }
    engine::Transform* transform = engine::ReferencedObject<engine::Transform>(*value);
    if (transform == nullptr) {
        if (auto* object = engine::ReferencedObject<engine::SceneObject>(*value)) {
            transform = object->transform();
        }
    }
    out = engine::HandleOf(transform);
}

}  // namespace gadget_fields
