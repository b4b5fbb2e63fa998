// 2D colliders: a shape on the Rigidbody2D of the same object, or, on an object without one, on
// a static body of its own that follows the transform. The shape is scaled by the transform's
// world scale when it is built and rebuilt when that scale changes. A trigger collider reports
// overlaps and pushes nothing. The Box2D shapes have no density: the body's mass data is the
// Rigidbody2D's.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class World2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return is_trigger_; }
    void set_isTrigger(bool trigger);
    // Local offset of the shape's centre from the object's origin.
    const Vector2& offset() const { return offset_; }
    void set_offset(const Vector2& offset);
    // The body the shape is on; null for a collider on its own static body or not in the world.
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // Whether the shape is in the world (the collider is enabled on an active object).
    bool inWorld() const { return fixture_ != nullptr; }
    // Whether the shape contains the world point (Box2D's fixture point test); false while the
    // collider is not in the world and for a point that is not finite. A collider on its own
    // static body follows its transform first, as a step would move it.
    bool OverlapPoint(const Vector2& point);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The unscaled shape: a box of `size` or a circle of `radius`, centred on the offset.
    struct Shape {
        bool circle = false;
        Vector2 size;
        float radius = 0.0f;
    };
    virtual Shape shape() const = 0;
    // The shape changed: rebuild it in the world.
    void Rebuild();
    // "isTrigger" and "offset" (docs/physics.md).
    void LoadCommonFields(const nlohmann::json& fields);
    void SaveCommonFields(nlohmann::json& fields) const;

private:
    friend class World2D;
    friend class Rigidbody2D;

    void Attach();
    void Detach();
    // The body was destroyed under the shape.
    void ForgetFixture();
    // Before a step: rebuild for a new scale, move an own static body with the transform.
    void PrepareStep();
    Vector2 WorldScale() const;

    bool is_trigger_ = false;
    Vector2 offset_;
    bool live_ = false;  // between OnEnable and OnDisable
    b2Fixture* fixture_ = nullptr;
    b2Body* own_body_ = nullptr;       // the static body of a collider without a Rigidbody2D
    Rigidbody2D* attached_ = nullptr;  // or the body the shape is on
    std::shared_ptr<World2D> world_;
    Vector2 built_scale_;
    Vector3 own_position_;  // transform pose the own body was last placed at
    Quaternion own_rotation_;
};

class BoxCollider2D : public Collider2D {
public:
    // 1 x 1 by default; negative sizes are refused.
    const Vector2& size() const { return size_; }
    void set_size(const Vector2& size);

    // {"isTrigger", "offset", "size"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    Shape shape() const override;

private:
    Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public Collider2D {
public:
    // 0.5 by default; a negative radius is refused.
    float radius() const { return radius_; }
    void set_radius(float radius);

    // {"isTrigger", "offset", "radius"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    Shape shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
