// Checked reads of component fields from scene and template files, shared by the host's
// component libraries (each keeps its own namespace of further forms on top of these). Scene
// files come from outside: an absent key leaves the field as it is; a value of the wrong type, or
// a number that is not finite or out of range, fails the load with ArgumentError naming the field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace engine::field_reads {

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

// Forms whose errors also name the component type: `Type: field "name" must be ...`.
inline void RequireObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + ": fields must be a JSON object");
    }
}

[[noreturn]] inline void Bad(const char* type, const char* name, const char* expected) {
    throw engine::ArgumentError(std::string(type) + ": field \"" + name + "\" must be " +
                                expected);
}

// Sets `out` from fields[name] when present: a finite number in the float range, or
// ArgumentError naming the type and the field, with `out` unchanged.
inline void ReadFloat(const nlohmann::json& fields, const char* type, const char* name,
                      float& out) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        Bad(type, name, "a finite number");
    }
    out = *value;
}

}  // namespace engine::field_reads
