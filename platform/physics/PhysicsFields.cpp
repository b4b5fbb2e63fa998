/*
 * Turns JSON values into typed component fields and checks numbers written to physics properties.
 * A reader looks its key up with Find and gives nothing if the key is absent. A value that is
 * present must have the right type and range, or Bad throws with the component and key in the
 * text. Vectors pass through Numbers and then Number, so one bad element fails the whole field.
 * Nothing is stored between calls.
 */
#include "platform/physics/PhysicsFields.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/physics/PhysicsTexts.h"

namespace engine::physics_detail {
namespace {

[[noreturn]] void Bad(std::string_view component, std::string_view key, std::string_view want) {
    throw ArgumentError(std::string(component) + ": field \"" + std::string(key) + "\" must be " +
                        std::string(want));
}

// The pointer leads into fields, so use it before the document changes or goes away. A key whose
// value is null counts as present and then fails the reader's type check.
const nlohmann::json* Find(const nlohmann::json& fields, std::string_view key) {
    if (!fields.is_object()) {
        return nullptr;
    }
    auto it = fields.find(std::string(key));
    return it == fields.end() ? nullptr : &*it;
}

float Number(const nlohmann::json& value, std::string_view component, std::string_view key) {
    if (!value.is_number()) {
        Bad(component, key, "a number");
    }
    // A JSON number can be finite as a double and still too large for a float, such as 1e300. It
    // is narrowed here so that such a value fails the load instead of becoming infinity.
    const std::optional<float> number = FiniteFloat(value.get<double>());
    if (!number) {
        Bad(component, key, "a finite single-precision number");
    }
    return *number;
}

// The caller's out must have room for count floats. It may be partly filled when an element
// throws.
void Numbers(const nlohmann::json& value, std::string_view component, std::string_view key,
             size_t count, float* out) {
    if (!value.is_array() || value.size() != count) {
        Bad(component, key, "an array of " + std::to_string(count) + " numbers");
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = Number(value[i], component, key);
    }
}

}  // namespace

// An empty object gives true; each reader then finds its key absent.
bool FieldsPresent(const nlohmann::json& fields, std::string_view component) {
    if (fields.is_null()) {
        return false;
    }
    if (!fields.is_object()) {
        throw ArgumentError(std::string(component) + ": fields must be a JSON object");
    }
    return true;
}

std::optional<float> ReadFloat(const nlohmann::json& fields, std::string_view component,
                               std::string_view key) {
    const nlohmann::json* value = Find(fields, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return Number(*value, component, key);
}

std::optional<bool> ReadBool(const nlohmann::json& fields, std::string_view component,
                             std::string_view key) {
    const nlohmann::json* value = Find(fields, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        Bad(component, key, "true or false");
    }
    return value->get<bool>();
}

// With limit 2, the values 0 to 2 pass, while 3, -1 and 2.0 throw. The limit must not be negative,
// because it is cast to unsigned below.
std::optional<int> ReadInt(const nlohmann::json& fields, std::string_view component,
                           std::string_view key, int limit) {
    const nlohmann::json* value = Find(fields, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string range = "an integer from 0 to " + std::to_string(limit);
    if (value->is_number_unsigned()) {
        // The comparison is made in 64 bits before narrowing; 4294967296 cast to int first could
        // pass as 0.
        if (value->get<uint64_t>() <= static_cast<uint64_t>(limit)) {
            return static_cast<int>(value->get<uint64_t>());
        }
    } else if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        if (number >= 0 && number <= limit) {
            return static_cast<int>(number);
        }
    }
    // Both failed ranges and wrong types end here. Bad never returns, so no return statement
    // follows.
    Bad(component, key, range);
}

std::optional<Vector2> ReadVector2(const nlohmann::json& fields, std::string_view component,
                                   std::string_view key) {
    const nlohmann::json* value = Find(fields, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    float xy[2];
    Numbers(*value, component, key, 2, xy);
    return Vector2(xy[0], xy[1]);
}

std::optional<Vector3> ReadVector3(const nlohmann::json& fields, std::string_view component,
                                   std::string_view key) {
    const nlohmann::json* value = Find(fields, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    float xyz[3];
    Numbers(*value, component, key, 3, xyz);
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

// Writes the elements in the order ReadVector2 takes them, so the result can be read back.
nlohmann::json Json(const Vector2& value) {
    return nlohmann::json::array({value.x, value.y});
}

nlohmann::json Json(const Vector3& value) {
    return nlohmann::json::array({value.x, value.y, value.z});
}

void RequireFinite(float value, std::string_view what) {
    if (!std::isfinite(value)) {
        throw ArgumentError(std::string(what) + physics_texts::kNotFinite);
    }
}

void RequireFinite(const Vector2& value, std::string_view what) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        throw ArgumentError(std::string(what) + physics_texts::kNotFinite);
    }
}

void RequireFinite(const Vector3& value, std::string_view what) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        throw ArgumentError(std::string(what) + physics_texts::kNotFinite);
    }
}

// Finiteness is checked first because NaN < 0 is false and would pass the second test. Zero is
// accepted.
void RequireNotNegative(float value, std::string_view what) {
    RequireFinite(value, what);
    if (value < 0.0f) {
        throw ArgumentError(std::string(what) + physics_texts::kNegative);
    }
}

}  // namespace engine::physics_detail
