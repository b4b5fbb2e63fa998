/*
 * Answers raycasts against boxes and spheres by solving them in each collider's local space.
 * Intersect moves the world ray into that space, lets the shape's IntersectLocal find the entry
 * distance and local normal, and carries the result back to the world. Enabled colliders are
 * listed in the registry Physics::Enabled holds, which keeps raw pointers, so disabling and
 * destruction both take the collider out. Loading goes through the setters, so stored values meet
 * the same checks as values set from code.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFields.h"

namespace engine {
namespace {

constexpr float kParallel = 1e-12f;

}  // namespace

Collider::~Collider() {
    auto& enabled = Physics::Enabled();
    // Erasing a collider that is not listed does nothing, so destruction after OnDisable is fine.
    enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
}

void Collider::set_center(const Vector3& center) {
    physics_detail::RequireFinite(center, "Collider.center");
    center_ = center;
}

void Collider::OnEnable() {
    Physics::Enabled().push_back(this);
}

void Collider::OnDisable() {
    auto& enabled = Physics::Enabled();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
}

std::optional<Collider::Hit> Collider::Intersect(const Ray& ray) const {
    const Transform* placement = transform();
    if (placement == nullptr) {
        return std::nullopt;
    }
    // In local space the world direction becomes a scaled one, so the parameter along the
    // local ray is the world distance.
    const Matrix4x4 to_local = placement->worldToLocalMatrix();
    const Vector3 origin = to_local.MultiplyPoint3x4(ray.origin) - center_;
    // The direction is deliberately not normalised. For an object at the origin scaled by 2, a ray
    // from z = -5 along +z becomes origin -2.5 and direction 0.5; a unit box is entered at (-0.5 +
    // 2.5) / 0.5 = 4, which is the world distance to its face at z = -1.
    const Vector3 direction = to_local.MultiplyVector(ray.direction);
    Vector3 local_normal;
    // Shapes without triangles leave this untouched, so the hit then reports triangle index -1.
    Surface surface;
    const std::optional<float> distance = IntersectLocal(origin, direction, local_normal, surface);
    if (!distance) {
        return std::nullopt;
    }
    // Normals go through the inverse transpose, so they stay perpendicular under scaling.
    const Vector3 normal = Matrix4x4::Transpose(to_local).MultiplyVector(local_normal).normalized();
    return Hit{*distance, ray.GetPoint(*distance), normal, surface.textureCoord,
               surface.triangleIndex};
}

void Collider::LoadCommonFields(const nlohmann::json& fields) {
    const std::string component = typeName();
    // A field that yields no value leaves the current setting alone.
    if (auto v = physics_detail::ReadBool(fields, component, "isTrigger")) {
        set_isTrigger(*v);
    }
    if (auto v = physics_detail::ReadVector3(fields, component, "center")) {
        set_center(*v);
    }
}

void Collider::SaveCommonFields(nlohmann::json& fields) const {
    fields["isTrigger"] = is_trigger_;
    fields["center"] = physics_detail::Json(center_);
}

// --- box ------------------------------------------------------------------------------------

void BoxCollider::set_size(const Vector3& size) {
    physics_detail::RequireNotNegative(size.x, "BoxCollider.size");
    physics_detail::RequireNotNegative(size.y, "BoxCollider.size");
    physics_detail::RequireNotNegative(size.z, "BoxCollider.size");
    // Assigned only after all three components pass, so a refused size leaves the old one whole.
    size_ = size;
}

// Clips the ray against the pair of faces on each axis; the box is hit where the latest entry
// comes no later than the earliest exit. For a unit box, origin (0.2, 0, -2) and direction (0, 0,
// 1), only z limits the ray: it enters at 1.5 and leaves at 2.5.
std::optional<float> BoxCollider::IntersectLocal(const Vector3& origin, const Vector3& direction,
                                                 Vector3& normal, Surface&) const {
    float enter = -Physics::kInfinity;
    float leave = Physics::kInfinity;
    int enter_axis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = size_[axis] * 0.5f;
        const float o = origin[axis];
        const float d = direction[axis];
        // A ray parallel to these faces never crosses them, and dividing by d would blow up. It
        // either lies between them and the axis sets no limit, or it misses the box.
        if (std::fabs(d) < kParallel) {
            if (o < -half || o > half) {
                return std::nullopt;
            }
            continue;
        }
        float near = (-half - o) / d;
        float far = (half - o) / d;
        // A ray travelling in the negative direction meets the positive face first.
        if (near > far) {
            std::swap(near, far);
        }
        // Strictly greater, so on an exact edge or corner hit the lower axis supplies the normal.
        if (near > enter) {
            enter = near;
            enter_axis = axis;
        }
        leave = std::min(leave, far);
    }
    // A ray that starts inside (or only touches from behind) does not hit.
    if (enter_axis < 0 || enter > leave || enter < 0.0f) {
        return std::nullopt;
    }
    normal = Vector3::zero;
    // The normal faces against the ray along the axis it entered by.
    normal[enter_axis] = direction[enter_axis] > 0.0f ? -1.0f : 1.0f;
    return enter;
}

void BoxCollider::LoadFields(const nlohmann::json& fields) {
    if (!physics_detail::FieldsPresent(fields, "BoxCollider")) {
        return;
    }
    LoadCommonFields(fields);
    if (auto v = physics_detail::ReadVector3(fields, "BoxCollider", "size")) {
        set_size(*v);
    }
}

nlohmann::json BoxCollider::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveCommonFields(fields);
    fields["size"] = physics_detail::Json(size_);
    return fields;
}

// --- sphere ---------------------------------------------------------------------------------

void SphereCollider::set_radius(float radius) {
    physics_detail::RequireNotNegative(radius, "SphereCollider.radius");
    radius_ = radius;
}

// Solves the quadratic for |origin + direction * t| = radius. With radius 0.5, origin (0, 0, -2)
// and direction (0, 0, 1), a = 1, b = -4 and c = 3.75, the discriminant is 1, t is 1.5 and the
// normal is (0, 0, -1).
std::optional<float> SphereCollider::IntersectLocal(const Vector3& origin, const Vector3& direction,
                                                    Vector3& normal, Surface&) const {
    const float a = Vector3::Dot(direction, direction);
    const float b = 2.0f * Vector3::Dot(origin, direction);
    const float c = Vector3::Dot(origin, origin) - radius_ * radius_;
    if (a < kParallel || c < 0.0f) {
        return std::nullopt;  // no direction, or the ray starts inside
    }
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f) {
        return std::nullopt;
    }
    // The smaller root is the entry point; a negative one means the sphere lies behind the ray.
    const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
    // A sphere of zero radius is never hit, which also keeps the division below from dividing by
    // zero.
    if (t < 0.0f || radius_ <= 0.0f) {
        return std::nullopt;
    }
    normal = (origin + direction * t) / radius_;
    return t;
}

void SphereCollider::LoadFields(const nlohmann::json& fields) {
    if (!physics_detail::FieldsPresent(fields, "SphereCollider")) {
        return;
    }
    LoadCommonFields(fields);
    if (auto v = physics_detail::ReadFloat(fields, "SphereCollider", "radius")) {
        set_radius(*v);
    }
}

nlohmann::json SphereCollider::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveCommonFields(fields);
    fields["radius"] = radius_;
    return fields;
}

}  // namespace engine
