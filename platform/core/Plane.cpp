// Plane distances and ray intersection.
#include "platform/core/Plane.h"

#include "platform/core/Mathf.h"

namespace engine {

// d is stored as given, so it must suit the unit normal: (0, 2, 0) with d = -6 means the plane y =
// 6, not y = 3.
Plane::Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint) {
    SetNormalAndPosition(inNormal, inPoint);
}

// distance reads the normal member, so normal must stay declared before it in the struct.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

void Plane::Flip() {
    normal = -normal;
    distance = -distance;
}

void Plane::SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) {
    normal = inNormal.normalized();
    distance = -Vector3::Dot(normal, inPoint);
}

float Plane::GetDistanceToPoint(const Vector3& point) const {
    return Vector3::Dot(normal, point) + distance;
}

bool Plane::GetSide(const Vector3& point) const {
    return GetDistanceToPoint(point) > 0.0f;
}

// Points on the plane count with the negative side, as in GetSide.
bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
    float da = GetDistanceToPoint(a);
    float db = GetDistanceToPoint(b);
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const {
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    // Must come before the division, which a parallel ray would make by about zero.
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    // An origin on the plane gives 0 and no hit.
    return enter > 0.0f;
}

}  // namespace engine
