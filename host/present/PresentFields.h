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
#include "platform/core/FiniteFloat.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace present_fields {

// False for null (nothing to load); ArgumentError for anything but an object.
inline bool CheckObject(const nlohmann::json& fields, const char* type) {
    if (fields.is_null()) {
        return false;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + " fields must be an object");
    }
    return true;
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

inline int32_t Integer(const nlohmann::json& value, const char* key) {
    if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
        value.get<int64_t>() > INT32_MAX) {
        Bad(key, "must be a 32-bit integer");
    }
    return static_cast<int32_t>(value.get<int64_t>());
}

inline void Read(const nlohmann::json& fields, const char* key, float& out) {
    if (const auto* value = Find(fields, key)) {
        out = Number(*value, key);
    }
}

inline void Read(const nlohmann::json& fields, const char* key, int32_t& out) {
    if (const auto* value = Find(fields, key)) {
        out = Integer(*value, key);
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

inline void Read(const nlohmann::json& fields, const char* key, std::string& out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_string()) {
            Bad(key, "must be a string");
        }
        out = value->get<std::string>();
    }
}

// Float vectors and quaternions as arrays of their components ([x, y], [x, y, z], [x, y, z, w]).
template <size_t N>
inline void ReadFloats(const nlohmann::json& fields, const char* key, float* out) {
    if (const auto* value = Find(fields, key)) {
        if (!value->is_array() || value->size() != N) {
            Bad(key, N == 2   ? "must be [x, y]"
                     : N == 3 ? "must be [x, y, z]"
                              : "must be [x, y, z, w]");
        }
        float read[N];
        for (size_t i = 0; i < N; ++i) {
            read[i] = Number((*value)[i], key);
        }
        std::copy(read, read + N, out);
    }
}
inline void Read(const nlohmann::json& fields, const char* key, engine::Vector2& out) {
    float v[2] = {out.x, out.y};
    ReadFloats<2>(fields, key, v);
    out = {v[0], v[1]};
}
inline void Read(const nlohmann::json& fields, const char* key, engine::Vector3& out) {
    float v[3] = {out.x, out.y, out.z};
    ReadFloats<3>(fields, key, v);
    out = {v[0], v[1], v[2]};
}
inline void Read(const nlohmann::json& fields, const char* key, engine::Vector4& out) {
    float v[4] = {out.x, out.y, out.z, out.w};
    ReadFloats<4>(fields, key, v);
    out = {v[0], v[1], v[2], v[3]};
}
inline void Read(const nlohmann::json& fields, const char* key, engine::Quaternion& out) {
    float v[4] = {out.x, out.y, out.z, out.w};
    ReadFloats<4>(fields, key, v);
    out = {v[0], v[1], v[2], v[3]};
}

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
