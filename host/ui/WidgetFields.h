// Checked reads of the widgets' template fields (private to host/ui and its topic folders).
// Template files come from outside: an absent key leaves the field as it is; a value of the
// wrong type, or a number that is not finite or out of range, fails the load with ArgumentError
// naming the field. References to objects of the same file arrive resolved.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldReads.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace widget_fields {

// The shared forms; the ones below add to them.
using engine::field_reads::Bad;
using engine::field_reads::CheckObject;
using engine::field_reads::Find;
using engine::field_reads::Integer;
using engine::field_reads::Number;
using engine::field_reads::Read;
using engine::field_reads::ReadFloats;

// An enumeration stored as its number, 0 .. count - 1.
template <class E>
void ReadEnum(const nlohmann::json& fields, const char* key, int32_t count, E& out) {
    int32_t number = static_cast<int32_t>(out);
    Read(fields, key, number);
    if (number < 0 || number >= count) {
        Bad(key, "is out of range");
    }
    out = static_cast<E>(number);
}

// A curve in its template form (docs/formats.md); null gives none.
void Read(const nlohmann::json& fields, const char* key,
          std::shared_ptr<engine::AnimationCurve>& out);

// A reference to an object or component of the same file ({"instanceID": id}); null clears it,
// something gone or of another type reads as none.
template <class T>
void Read(const nlohmann::json& fields, const char* key, engine::Handle<T>& out) {
    if (const auto* value = Find(fields, key)) {
        if (value->is_null()) {
            out = engine::Handle<T>();
            return;
        }
        if (!value->is_object() || !value->contains("instanceID")) {
            Bad(key, "must be a reference");
        }
        out = engine::HandleOf(engine::ReferencedObject<T>(*value));
    }
}

// The object a handle names, or the platform's missing-object error.
template <class T>
T& Require(const engine::Handle<T>& handle) {
    T* object = handle.get();
    if (object == nullptr) {
        throw engine::NullReferenceError();
    }
    return *object;
}

inline nlohmann::json Json(const engine::Object* object) {
    if (!engine::Object::IsAlive(object)) {
        return nullptr;
    }
    return {{"instanceID", object->GetInstanceID()}};
}
inline nlohmann::json Json(const engine::Vector2& v) {
    return nlohmann::json::array({v.x, v.y});
}
inline nlohmann::json Json(const engine::Vector3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace widget_fields
