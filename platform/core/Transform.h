// Placement of a scene object: local position, rotation and scale relative to the parent, the
// world values derived from them, the hierarchy seen from the transform (parent, children,
// sibling order, find by path) and the matrices. Interface toolkits derive their rect transform
// from it; adding such a component to an object replaces its transform.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();

    const Vector3& localPosition() const { return local_position_; }
    void set_localPosition(const Vector3& position);
    const Quaternion& localRotation() const { return local_rotation_; }
    void set_localRotation(const Quaternion& rotation);
    const Vector3& localScale() const { return local_scale_; }
    void set_localScale(const Vector3& scale);
    // Degrees, each in [0, 360); Z, then X, then Y.
    Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
    void set_localEulerAngles(const Vector3& euler);

    Vector3 position() const;
    void set_position(const Vector3& position);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& euler);
    // The world scale as far as a scale can describe it (exact without skew).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    void set_forward(const Vector3& forward);
    Vector3 up() const { return rotation() * Vector3::up; }
    void set_up(const Vector3& up);
    Vector3 right() const { return rotation() * Vector3::right; }
    void set_right(const Vector3& right);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up);

    // Hierarchy.
    Transform* parent() const;
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // Moves the object (with its children) under `parent`, or to the root of its scene for
    // null. worldPositionStays keeps the world placement, otherwise the local values stay.
    // Throws ArgumentError when `parent` is this transform or one of its descendants. A
    // detached tree parented under a live object goes live (wake, then enable).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    // Throws IndexOutOfRangeError.
    Transform* GetChild(int index) const;
    // A descendant by a path of child names ("a/b/c"), inactive ones included; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& parent) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Set by every change of this transform's local values or parent; cleared by its users.
    bool hasChanged = false;

    // {"localPosition":[x,y,z], "localRotation":[x,y,z,w], "localScale":[x,y,z]}, each optional
    // on load ("localEulerAngles":[x,y,z] in place of the rotation). Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // A local value changed (derived transforms keep their own state in step).
    virtual void OnPlacementChanged() {}

private:
    friend class SceneObject;
    void Changed();

    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
