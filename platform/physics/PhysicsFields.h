// Reading physics component fields from scene and template files (private to platform/physics).
// The files come from outside: every value is type- and range-checked, and a bad one fails the
// load with ArgumentError naming the component and the field. An absent field reads as nothing.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine::physics_detail {

// The fields must be a JSON object (null loads nothing: false).
bool FieldsPresent(const nlohmann::json& fields, std::string_view component);

std::optional<float> ReadFloat(const nlohmann::json& fields, std::string_view component,
                               std::string_view key);
std::optional<bool> ReadBool(const nlohmann::json& fields, std::string_view component,
                             std::string_view key);
// An integer in [0, limit].
std::optional<int> ReadInt(const nlohmann::json& fields, std::string_view component,
                           std::string_view key, int limit);
std::optional<Vector2> ReadVector2(const nlohmann::json& fields, std::string_view component,
                                   std::string_view key);
std::optional<Vector3> ReadVector3(const nlohmann::json& fields, std::string_view component,
                                   std::string_view key);

nlohmann::json Json(const Vector2& value);
nlohmann::json Json(const Vector3& value);

// Throws ArgumentError "<what> must be a finite number" / "... must not be negative".
void RequireFinite(float value, std::string_view what);
void RequireFinite(const Vector2& value, std::string_view what);
void RequireFinite(const Vector3& value, std::string_view what);
void RequireNotNegative(float value, std::string_view what);

}  // namespace engine::physics_detail
