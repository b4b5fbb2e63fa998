// Checked reads of the presentation components' scene and template fields (for host/present and
// its topic folders). Scene files come from outside: an absent key leaves the field as it is; a
// value of the wrong type, or a number that is not finite or out of range, fails the load with
// ArgumentError naming the field. References to objects of the same file arrive resolved
// ({"instanceID": id}); a transform field also takes a reference to the transform's object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FieldReads.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace present_fields {

// The shared forms; the ones below add to them.
using engine::field_reads::Bad;
using engine::field_reads::CheckObject;
using engine::field_reads::Find;
using engine::field_reads::Integer;
using engine::field_reads::Number;
using engine::field_reads::Read;
using engine::field_reads::ReadFloats;

// An array of numbers or of 32-bit integers; null gives an empty array.
inline void Read(const nlohmann::json& fields, const char* key, std::vector<float>& out) {
    if (const auto* value = Find(fields, key)) {
        if (value->is_null()) {
            out.clear();
            return;
        }
        if (!value->is_array()) {
            Bad(key, "must be an array of numbers");
        }
        std::vector<float> read;
        for (const auto& element : *value) {
            read.push_back(Number(element, key));
        }
        out = std::move(read);
    }
}
inline void Read(const nlohmann::json& fields, const char* key, std::vector<int32_t>& out) {
    if (const auto* value = Find(fields, key)) {
        if (value->is_null()) {
            out.clear();
            return;
        }
        if (!value->is_array()) {
            Bad(key, "must be an array of integers");
        }
        std::vector<int32_t> read;
        for (const auto& element : *value) {
            read.push_back(Integer(element, key));
        }
        out = std::move(read);
    }
}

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

// The live object a resolved reference names, or null.
inline engine::Object* Referenced(const nlohmann::json& value, const char* key) {
    if (!value.is_object() || !value.contains("instanceID")) {
        Bad(key, "must be a reference");
    }
    const auto& id = value["instanceID"];
    if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX) {
        Bad(key, "must be a reference");
    }
    return engine::Object::FindByInstanceID(static_cast<int32_t>(id.get<int64_t>())).get();
}

// A reference field: null clears it; something gone or of another type reads as none.
template <class T>
engine::Handle<T> Reference(const nlohmann::json& value, const char* key) {
    if (value.is_null()) {
        return {};
    }
    engine::Object* object = Referenced(value, key);
    if constexpr (std::is_same_v<T, engine::Transform>) {
        if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object)) {
            return engine::HandleOf(sceneObject->transform());
        }
    }
    return engine::HandleOf(dynamic_cast<T*>(object));
}
template <class T>
void Read(const nlohmann::json& fields, const char* key, engine::Handle<T>& out) {
    if (const auto* value = Find(fields, key)) {
        out = Reference<T>(*value, key);
    }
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
inline nlohmann::json Json(const engine::Vector4& v) {
    return nlohmann::json::array({v.x, v.y, v.z, v.w});
}
inline nlohmann::json Json(const engine::Quaternion& q) {
    return nlohmann::json::array({q.x, q.y, q.z, q.w});
}

}  // namespace present_fields
