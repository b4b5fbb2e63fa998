// Private helpers of the scene components' field loading: typed reads of scene-file values
// that fail with ArgumentError naming the component and field.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/Vector4.h"

namespace KVRS::Rendering::scene_fields {

// Being noreturn, it lets callers go straight on to the conversion after a failed check without a
// return of their own.
[[noreturn]] inline void Bad(const std::string& what, const char* expected) {
    throw engine::ArgumentError(what + " must be " + expected);
}

inline int32_t ToInt(const nlohmann::json& v, const std::string& what) {
    // Compared as 64-bit before narrowing, so 2147483648 is refused instead of wrapping to a
    // negative number. A value written as 1.0 is a floating-point number in JSON terms and is
    // refused too.
    if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        Bad(what, "a 32-bit integer");
    }
    return static_cast<int32_t>(v.get<int64_t>());
}

inline bool ToBool(const nlohmann::json& v, const std::string& what) {
    if (!v.is_boolean()) {
        Bad(what, "true or false");
    }
    return v.get<bool>();
}

inline float ToFloat(const nlohmann::json& v, const std::string& what) {
    // NaN stands in for anything that is not a number, so the one test below rejects wrong types
    // as well. The range check stops values such as 1e39, which a double holds but a float cannot.
    const double d = v.is_number() ? v.get<double>() : std::nan("");
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Bad(what, "a finite number");
    }
    return static_cast<float>(d);
}

inline engine::Vector4 ToVector4(const nlohmann::json& v, const std::string& what) {
    // Exactly four elements are needed. A bad element is reported under the name of the whole
    // field, without its position.
    if (!v.is_array() || v.size() != 4) {
        Bad(what, "[x, y, z, w]");
    }
    return {ToFloat(v[0], what), ToFloat(v[1], what), ToFloat(v[2], what), ToFloat(v[3], what)};
}

// The array field `name`, or an empty one when absent.
inline const nlohmann::json& Array(const nlohmann::json& fields, const char* name,
                                   const std::string& what) {
    // The empty array is static because a reference to it is returned. Otherwise the result points
    // into fields, which must outlive its use.
    static const nlohmann::json kEmpty = nlohmann::json::array();
    auto it = fields.find(name);
    if (it == fields.end() || it->is_null()) {
        return kEmpty;
    }
    if (!it->is_array()) {
        Bad(what + ": " + name, "an array");
    }
    return *it;
}

inline int32_t Int(const nlohmann::json& fields, const char* name, int32_t fallback,
                   const std::string& what) {
    // Only an absent key gives the fallback. An explicit null goes to ToInt() and fails, unlike in
    // Array(); Bool() and Float() treat null the same way.
    auto it = fields.find(name);
    return it == fields.end() ? fallback : ToInt(*it, what + ": " + name);
}

inline bool Bool(const nlohmann::json& fields, const char* name, bool fallback,
                 const std::string& what) {
    auto it = fields.find(name);
    return it == fields.end() ? fallback : ToBool(*it, what + ": " + name);
}

inline float Float(const nlohmann::json& fields, const char* name, float fallback,
                   const std::string& what) {
    auto it = fields.find(name);
    return it == fields.end() ? fallback : ToFloat(*it, what + ": " + name);
}

}  // namespace KVRS::Rendering::scene_fields
