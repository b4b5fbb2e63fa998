// Reading component fields from template and scene files (private to platform/ui). The files
// come from outside: every value is type- and range-checked, and a bad one fails the load with
// ArgumentError naming the field. An absent field leaves the target untouched.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Color.h"
#include "platform/core/Errors.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

namespace engine::ui_detail {

bool ReadFloat(const nlohmann::json& fields, std::string_view key, float& out);
bool ReadInt(const nlohmann::json& fields, std::string_view key, int& out);
bool ReadBool(const nlohmann::json& fields, std::string_view key, bool& out);
bool ReadString(const nlohmann::json& fields, std::string_view key, std::string& out);
bool ReadVector2(const nlohmann::json& fields, std::string_view key, Vector2& out);
// [r, g, b, a] or [r, g, b] (alpha 1).
bool ReadColor(const nlohmann::json& fields, std::string_view key, Color& out);
// [x, y, width, height].
bool ReadRect(const nlohmann::json& fields, std::string_view key, Rect& out);
// An enumeration stored as its number, which must lie in [0, count).
template <class E>
bool ReadEnum(const nlohmann::json& fields, std::string_view key, int count, E& out) {
    int value = 0;
    if (!ReadInt(fields, key, value)) {
        return false;
    }
    if (value < 0 || value >= count) {
        throw ArgumentError(std::string("field \"") + std::string(key) + "\" is out of range");
    }
    out = static_cast<E>(value);
    return true;
}

// A reference to an object or component of the same file, as the tree reader hands it over
// ({"instanceID": id}); null clears it. A reference to something gone or of another type reads
// as none; any other value fails the load.
template <class T>
bool ReadReference(const nlohmann::json& fields, std::string_view key, Handle<T>& out) {
    if (!fields.is_object()) {
        return false;
    }
    auto it = fields.find(std::string(key));
    if (it == fields.end()) {
        return false;
    }
    if (it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_object() || !it->contains("instanceID")) {
        throw ArgumentError(std::string("field \"") + std::string(key) + "\" must be a reference");
    }
    T* found = ReferencedObject<T>(*it);
    out = found ? Handle<T>(std::static_pointer_cast<T>(found->shared_from_this())) : Handle<T>();
    return true;
}
nlohmann::json Reference(const Object* object);

// The object the fields belong to must be a JSON object (or null: nothing to load).
void RequireObject(const nlohmann::json& fields, std::string_view component);

nlohmann::json Json(const Vector2& value);
nlohmann::json Json(const Color& value);
nlohmann::json Json(const Rect& value);

}  // namespace engine::ui_detail
