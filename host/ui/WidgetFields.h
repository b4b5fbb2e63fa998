// Template fields of the paged widgets (private to host/ui): an absent key leaves the field as
// it is; a value of the wrong type or a number that is not finite fails the load with
// ArgumentError naming the field. References to objects of the same file arrive resolved.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace widget_fields {

inline void CheckObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_null() && !fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + " fields must be an object");
    }
}

[[noreturn]] inline void Bad(const char* key, const char* what) {
    throw engine::ArgumentError(std::string("field \"") + key + "\" " + what);
}

inline const nlohmann::json* Find(const nlohmann::json& fields, const char* key) {
    if (!fields.is_object()) {
        return nullptr;
    }
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &*it;
}

inline float Number(const nlohmann::json& value, const char* key) {
    if (!value.is_number()) {
        Bad(key, "must be a number");
    }
    auto number = engine::FiniteFloat(value.get<double>());
    if (!number) {
        Bad(key, "is not a finite float");
    }
    return *number;
}

inline void Read(const nlohmann::json& fields, const char* key, float& out) {
    if (const auto* value = Find(fields, key)) {
        out = Number(*value, key);
    }
}

inline void Read(const nlohmann::json& fields, const char* key, int32_t& out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_number_integer() || value->get<int64_t>() < INT32_MIN ||
            value->get<int64_t>() > INT32_MAX) {
            Bad(key, "must be a 32-bit integer");
        }
        out = static_cast<int32_t>(value->get<int64_t>());
    }
}

inline void Read(const nlohmann::json& fields, const char* key, bool& out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_boolean()) {
            Bad(key, "must be true or false");
        }
        out = value->get<bool>();
    }
}

inline void Read(const nlohmann::json& fields, const char* key, engine::Vector2& out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_array() || value->size() != 2) {
            Bad(key, "must be [x, y]");
        }
        out = {Number((*value)[0], key), Number((*value)[1], key)};
    }
}

inline void Read(const nlohmann::json& fields, const char* key, engine::Vector3& out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_array() || value->size() != 3) {
            Bad(key, "must be [x, y, z]");
        }
        out = {Number((*value)[0], key), Number((*value)[1], key), Number((*value)[2], key)};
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

template <class T>
void Read(const nlohmann::json& fields, const char* key, engine::Handle<T>& out) {
    if (const auto* value = Find(fields, key)) {
        out = value->is_null() ? engine::Handle<T>()
                               : engine::HandleOf(engine::ReferencedObject<T>(*value));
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
