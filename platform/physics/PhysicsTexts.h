// Failure texts of the physics services, in one place so tests quote the same words.
#pragma once

namespace engine::physics_texts {

inline constexpr const char* kNotFinite = " must be a finite number";
inline constexpr const char* kNegative = " must not be negative";
inline constexpr const char* kMassNotPositive = "Rigidbody2D.mass must be greater than zero";
inline constexpr const char* kBodyTypeRange = "Rigidbody2D.bodyType is not a body type";
inline constexpr const char* kConstraintsRange = "Rigidbody2D.constraints holds unknown flags";
inline constexpr const char* kInterpolationRange =
    "Rigidbody2D.interpolation is not an interpolation mode";
inline constexpr const char* kForceModeRange = "ForceMode2D is not a force mode";
inline constexpr const char* kStepNotPositive = "Physics2D.Simulate needs a positive, finite step";

}  // namespace engine::physics_texts
