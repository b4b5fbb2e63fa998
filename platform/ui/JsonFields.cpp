/*
 * Turns JSON values into typed fields and back for the components' LoadFields and SaveFields. Each
 * reader looks its key up with Find, returns false when it is absent, and otherwise checks the
 * value before assigning it, so the target keeps its old value on failure. Bad raises the errors
 * that name a field. The Json and Reference writers produce the shapes that the readers accept.
 */
#include "platform/ui/JsonFields.h"

#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace engine::ui_detail {
namespace {

// Being noreturn, it lets a reader such as ReadInt end in a call to it without returning a value.
[[noreturn]] void Bad(std::string_view key, const char* what) {
    throw ArgumentError(std::string("field \"") + std::string(key) + "\" " + what);
}

// The result points into the caller's JSON and is valid only as long as that is. A key holding an
// explicit null is found, not absent, so the readers here reject it by its type.
const nlohmann::json* Find(const nlohmann::json& fields, std::string_view key) {
    if (!fields.is_object()) {
        return nullptr;
    }
    auto it = fields.find(std::string(key));
    return it == fields.end() ? nullptr : &*it;
}

float FloatField(const nlohmann::json& value, std::string_view key) {
    if (!value.is_number()) {
        Bad(key, "must be a number");
    }
    // JSON numbers are read as doubles, which reach further than a float: 1e39 is a valid double
    // but beyond the float maximum of about 3.4e38, so it is refused here.
    const std::optional<float> number = FiniteFloat(value.get<double>());
    if (!number) {
        Bad(key, "is not a finite float");
    }
    return *number;
}

// The caller's buffer must have room for max values. Entries past the array's own length are left
// as they were, which ReadColor relies on for its default alpha.
void FloatArray(const nlohmann::json& value, std::string_view key, size_t min, size_t max,
                float* out) {
    if (!value.is_array() || value.size() < min || value.size() > max) {
        Bad(key, "must be an array of numbers of the right length");
    }
    for (size_t i = 0; i < value.size(); ++i) {
        out[i] = FloatField(value[i], key);
    }
}

}  // namespace

// Null passes, and since Find treats it as having no keys, the reads that follow leave their
// targets alone.
void RequireObject(const nlohmann::json& fields, std::string_view component) {
    if (!fields.is_object() && !fields.is_null()) {
        throw ArgumentError(std::string(component) + " fields must be a JSON object");
    }
}

bool ReadFloat(const nlohmann::json& fields, std::string_view key, float& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    out = FloatField(*value, key);
    return true;
}

bool ReadInt(const nlohmann::json& fields, std::string_view key, int& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    if (value->is_number_integer()) {
        // Unsigned values are compared in their own type first. Read as int64_t,
        // 18446744073709551615 would wrap to -1 and pass the range check.
        if (value->is_number_unsigned()) {
            const auto number = value->get<uint64_t>();
            if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                Bad(key, "is out of the 32-bit range");
            }
            out = static_cast<int>(number);
            return true;
        }
        const auto number = value->get<int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            Bad(key, "is out of the 32-bit range");
        }
        out = static_cast<int>(number);
        return true;
    }
    // Reached by strings and the like, and also by numbers written with a fraction: 3.0 is stored
    // as a float and is refused.
    Bad(key, "must be an integer");
}

bool ReadBool(const nlohmann::json& fields, std::string_view key, bool& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        Bad(key, "must be true or false");
    }
    out = value->get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& fields, std::string_view key, std::string& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_string()) {
        Bad(key, "must be a string");
    }
    out = value->get<std::string>();
    return true;
}

bool ReadVector2(const nlohmann::json& fields, std::string_view key, Vector2& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    float xy[2];
    // Fills a local array first, so a bad second number does not leave the target half changed.
    FloatArray(*value, key, 2, 2, xy);
    out = {xy[0], xy[1]};
    return true;
}

bool ReadColor(const nlohmann::json& fields, std::string_view key, Color& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    // Alpha starts at 1 and is overwritten only when the array has a fourth number.
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    FloatArray(*value, key, 3, 4, rgba);
    out = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

bool ReadRect(const nlohmann::json& fields, std::string_view key, Rect& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return false;
    }
    float r[4];
    FloatArray(*value, key, 4, 4, r);
    out = {r[0], r[1], r[2], r[3]};
    return true;
}

// A null or destroyed object is written as null, which ReadReference takes as an instruction to
// clear the reference.
nlohmann::json Reference(const Object* object) {
    if (!Object::IsAlive(object)) {
        return nullptr;
    }
    return {{"instanceID", object->GetInstanceID()}};
}

nlohmann::json Json(const Vector2& v) {
    return nlohmann::json::array({v.x, v.y});
}
nlohmann::json Json(const Color& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}
nlohmann::json Json(const Rect& r) {
    return nlohmann::json::array({r.x, r.y, r.width, r.height});
}

}  // namespace engine::ui_detail
