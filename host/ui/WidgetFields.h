// Checked reads of the widgets' template fields (private to host/ui and its topic folders).
// Template files come from outside: an absent key leaves the field as it is; a value of the
// wrong type, a number that is not finite or out of range fails the load with ArgumentError
// naming the field.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace widget_fields {

// False for null (nothing to load); ArgumentError for anything but an object.
bool CheckObject(const nlohmann::json& fields, const char* type);
void ReadFloat(const nlohmann::json& fields, const char* key, float& out);
void ReadInt(const nlohmann::json& fields, const char* key, int& out);
void ReadBool(const nlohmann::json& fields, const char* key, bool& out);
// A curve in its template form (docs/formats.md); null gives none.
void ReadCurve(const nlohmann::json& fields, const char* key,
               std::shared_ptr<engine::AnimationCurve>& out);

// A reference to an object or component of the same file ({"instanceID": id}); null clears it,
// something gone or of another type reads as none.
template <class T>
void ReadReference(const nlohmann::json& fields, const char* key, engine::Handle<T>& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    if (it->is_null()) {
        out.reset();
        return;
    }
    if (!it->is_object() || !it->contains("instanceID")) {
        throw engine::ArgumentError(std::string("field \"") + key + "\" must be a reference");
    }
    out = engine::HandleOf(engine::ReferencedObject<T>(*it));
}

}  // namespace widget_fields
