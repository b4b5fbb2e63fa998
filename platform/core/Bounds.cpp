// Bounds growth, containment and intersection tests.
#include "platform/core/Bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Mathf.h"

namespace engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    // For 2 to 6 on an axis the extent is 2 and the center 4. A min above max gives a negative
    // extent.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& bounds) {
    // Two opposite corners are enough, because the box is aligned to the axes.
    Encapsulate(bounds.center - bounds.extents);
    Encapsulate(bounds.center + bounds.extents);
}

void Bounds::Expand(float amount) {
    // Half goes to each side: an amount of 2 moves every face out by 1.
    extents += Vector3{amount, amount, amount} * 0.5f;
}

void Bounds::Expand(const Vector3& amount) {
    extents += amount * 0.5f;
}

bool Bounds::Contains(const Vector3& point) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min();
    Vector3 hi = max();
    Vector3 otherLo = other.min();
    Vector3 otherHi = other.max();
    // Boxes overlap only if their ranges meet on all three axes; 0 to 2 and 2 to 5 meet at 2.
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test; an axis the ray runs parallel to must already hold the origin.
    float tNear = -Mathf::Infinity;
    float tFar = Mathf::Infinity;
    Vector3 lo = min();
    Vector3 hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        // Dividing by a zero direction could give 0/0 for an origin lying on a face.
        if (std::fabs(direction) < 1e-12f) {
            if (origin < lo[axis] || origin > hi[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t1 = (lo[axis] - origin) / direction;
        float t2 = (hi[axis] - origin) / direction;
        // A negative direction meets the high face first: origin 5, direction -1 and slab 0 to 2
        // give 5 and 3, swapped to 3 and 5.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        // The ray misses once the slab intervals no longer overlap, or when the box lies wholly
        // behind the origin.
        if (tNear > tFar || tFar < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // From inside, tNear is negative and becomes 0. The result counts in multiples of the
    // direction vector, so it is a length only for a unit direction.
    distance = std::max(tNear, 0.0f);
    return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
    float distance;
    return IntersectRay(ray, distance);
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    // Clamps each axis to the box, so a point inside comes back unchanged and SqrDistance gives 0.
    return Vector3::Min(Vector3::Max(point, min()), max());
}

float Bounds::SqrDistance(const Vector3& point) const {
    return (ClosestPoint(point) - point).sqrMagnitude();
}

std::string Bounds::ToString() const {
    return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

}  // namespace engine
