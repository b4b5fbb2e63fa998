// The 3D colliders of the raycast stand-in: a box or a sphere in the object's local space
// (moved, turned and scaled with its transform). There is no 3D simulation; the colliders only
// answer Physics::Raycast while they are enabled on an active object.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return is_trigger_; }
    void set_isTrigger(bool trigger) { is_trigger_ = trigger; }
    // Local centre of the shape.
    const Vector3& center() const { return center_; }
    void set_center(const Vector3& center);

    // Distance along the world ray to the first point of the shape at or after the origin, and
    // the world normal there; nothing when the ray misses or starts inside. Shapes made of
    // triangles also tell the hit triangle and its interpolated texture coordinate.
    struct Hit {
        float distance;
        Vector3 point;
        Vector3 normal;
        Vector2 textureCoord;
        int triangleIndex = -1;
    };
    std::optional<Hit> Intersect(const Ray& ray) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // What a triangle shape adds to a hit; the others leave it as it is.
    struct Surface {
        Vector2 textureCoord;
        int triangleIndex = -1;
    };
    // Entry distance along a local ray (direction not normalised) and the local normal there.
    virtual std::optional<float> IntersectLocal(const Vector3& origin, const Vector3& direction,
                                                Vector3& normal, Surface& surface) const = 0;
    void LoadCommonFields(const nlohmann::json& fields);
    void SaveCommonFields(nlohmann::json& fields) const;

private:
    bool is_trigger_ = false;
    Vector3 center_;
};

class BoxCollider : public Collider {
public:
    // 1 x 1 x 1 by default; negative sizes are refused.
    const Vector3& size() const { return size_; }
    void set_size(const Vector3& size);

    // {"isTrigger", "center", "size"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    std::optional<float> IntersectLocal(const Vector3& origin, const Vector3& direction,
                                        Vector3& normal, Surface& surface) const override;

private:
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

class SphereCollider : public Collider {
public:
    // 0.5 by default; a negative radius is refused.
    float radius() const { return radius_; }
    void set_radius(float radius);

    // {"isTrigger", "center", "radius"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    std::optional<float> IntersectLocal(const Vector3& origin, const Vector3& direction,
                                        Vector3& normal, Surface& surface) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
