// Helpers shared by the input components (private to host/ui/input): scene look-ups by object
// name, the text of a relayed failure, and checked reads of template fields.
#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector2.h"

namespace input_detail {

// The component T of the active scene object named `name`; none when either is missing.
template <class T>
engine::Handle<T> FindOn(std::string_view name) {
    engine::SceneObject* object = engine::SceneObject::Find(name);
    return object != nullptr ? engine::HandleOf(object->GetComponent<T>()) : engine::Handle<T>();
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

// The failure's message, then the script's traceback on its own lines when it carries one.
std::string FailureText(const std::exception& failure);

// Template fields: an absent key leaves `out` as it is; a value of the wrong type or a number
// that is not finite fails the load with ArgumentError naming the field.
void CheckObject(const nlohmann::json& fields, const char* type);
void ReadFloat(const nlohmann::json& fields, const char* key, float& out);
void ReadBool(const nlohmann::json& fields, const char* key, bool& out);
void ReadVector2(const nlohmann::json& fields, const char* key, engine::Vector2& out);

}  // namespace input_detail
