// Plane through the points p with Dot(normal, p) + distance == 0; the normal is a unit vector.
#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace engine {

struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // The normal is normalised.
    Plane(const Vector3& inNormal, float d);
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    // Normal along Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    Plane flipped() const { return Plane{-normal, -distance}; }
    void Flip();
    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint);

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const;
    bool GetSide(const Vector3& point) const;
    bool SameSide(const Vector3& a, const Vector3& b) const;
    Vector3 ClosestPointOnPlane(const Vector3& point) const;
    // True when the ray hits the plane in front of its origin; enter is the distance along the
    // ray (negative when the plane is behind, 0 when the ray runs parallel to it).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
