// glm-built rotations for the presentation tests, turned into engine quaternions, and the
// comparison of two rotations.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace present_test {

inline engine::Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const engine::Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
// The rotation of `degrees` about `axis` (normalised here), built by glm.
inline engine::Quaternion AngleAxis(float degrees, glm::vec3 axis) {
    return FromGlm(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}
// The engine's Euler order, built by glm: about z, then x, then y (q = qy * qx * qz).
inline engine::Quaternion Euler(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
    return FromGlm(qy * qx * qz);
}
// Degrees between two rotations (either sign of the quaternion).
inline float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    // From the relative rotation's vector and scalar parts (acos of a dot near 1 loses the
    // small angles).
    const glm::quat d = glm::inverse(glm::normalize(ToGlm(a))) * glm::normalize(ToGlm(b));
    const float sine = glm::length(glm::vec3(d.x, d.y, d.z));
    return glm::degrees(2.0f * std::atan2(sine, std::fabs(d.w)));
}

#define EXPECT_SAME_ROTATION(a, b, degrees) \
    EXPECT_LE(present_test::AngleBetween((a), (b)), (degrees))

}  // namespace present_test
