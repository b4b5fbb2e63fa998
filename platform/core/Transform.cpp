/*
 * Derives world placement from local position, rotation and scale by walking up the parent chain
 * at each query; no world value is cached here. The world setters convert their argument into the
 * parent's space and end in a local setter, which calls Changed to mark the transform and notify
 * derived classes. SetParent and LoadFields write the local fields directly instead and call
 * Changed once, at the end. The hierarchy itself lives in the SceneObject, so parents, children
 * and sibling order are read and edited through it.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

float ReadNumber(const nlohmann::json& value, const char* field) {
    if (!value.is_number()) {
        throw ArgumentError(std::string("transform field '") + field + "' holds a non-number");
    }
    const double number = value.get<double>();
    // The limit lies just under the largest float, so the cast below cannot overflow.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e38) {
        throw ArgumentError(std::string("transform field '") + field + "' is out of range");
    }
    return static_cast<float>(number);
}

// Reads [a, b, c(, d)] with exactly `count` finite numbers.
void ReadArray(const nlohmann::json& fields, const char* field, size_t count, float* out) {
    const auto& value = fields.at(field);
    if (!value.is_array() || value.size() != count) {
        throw ArgumentError(std::string("transform field '") + field + "' must be an array of " +
                            std::to_string(count) + " numbers");
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = ReadNumber(value[i], field);
    }
}

// A zero scale flattens its axis and has no inverse; 0 stands in for the lost coordinate, so no
// infinity or NaN arises from dividing by zero.
float SafeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}

}  // namespace

Transform::Transform() = default;

// The flag is set before the hook, so an override already sees it. Values are not compared:
// setting the same value again counts as a change.
void Transform::Changed() {
    hasChanged = true;
    OnPlacementChanged();
}

void Transform::set_localPosition(const Vector3& position) {
    local_position_ = position;
    Changed();
}

void Transform::set_localRotation(const Quaternion& rotation) {
    local_rotation_ = rotation;
    Changed();
}

void Transform::set_localScale(const Vector3& scale) {
    local_scale_ = scale;
    Changed();
}

void Transform::set_localEulerAngles(const Vector3& euler) {
    set_localRotation(Quaternion::Euler(euler));
}

// Goes through the scene object each time instead of keeping a pointer, since an object's
// transform can be replaced. Null means a root or a transform without an object.
Transform* Transform::parent() const {
    SceneObject* object = sceneObject();
    SceneObject* above = object ? object->parent() : nullptr;
    return above ? above->transform() : nullptr;
}

// The local position is a point in the parent's space, so the parent's scale applies to it too:
// under an unrotated parent at x = 10 with scale 2, local x = 1 is world x = 12.
Vector3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->TransformPoint(local_position_) : local_position_;
}

// Runs position() backwards: with that same parent, world x = 12 becomes (12 - 10) / 2 = 1.
void Transform::set_position(const Vector3& position) {
    const Transform* up = parent();
    set_localPosition(up ? up->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    Quaternion world = local_rotation_;
    for (const Transform* up = parent(); up != nullptr; up = up->parent()) {
        // Each ancestor goes on the left, so the product reads from the root down to this
        // transform. Scale plays no part, so a negative scale does not show up here.
        world = up->local_rotation_ * world;
    }
    return world;
}

void Transform::set_rotation(const Quaternion& rotation) {
    const Transform* up = parent();
    // Solves parent * local = world for local, hence the inverse on the left.
    set_localRotation(up ? Quaternion::Inverse(up->rotation()) * rotation : rotation);
}

void Transform::set_eulerAngles(const Vector3& euler) {
    set_rotation(Quaternion::Euler(euler));
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    if (up == nullptr) {
        return local_scale_;
    }
    // The scale part of the world matrix, read back through the world rotation.
    const Matrix4x4 world = localToWorldMatrix();
    const Quaternion inverse = Quaternion::Inverse(rotation());
    const Vector3 x = inverse * world.MultiplyVector(Vector3::right);
    const Vector3 y = inverse * world.MultiplyVector(Vector3::up);
    const Vector3 z = inverse * world.MultiplyVector(Vector3::forward);
    // Each axis keeps only its own component. What skew puts into the other two is dropped, which
    // is why the result can be inexact.
    return {x.x, y.y, z.z};
}

// The local position depends on the ancestors and not on this rotation, so either order ends the
// same. Changed runs twice, the first time with the new position and the old rotation.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    set_position(position);
    set_rotation(rotation);
}

void Transform::set_forward(const Vector3& forward) {
    set_rotation(Quaternion::LookRotation(forward));
}

// The new rotation is built from the world axis alone, so any earlier turn about that axis is
// lost. set_right works the same way.
void Transform::set_up(const Vector3& up) {
    set_rotation(Quaternion::FromToRotation(Vector3::up, up));
}

void Transform::set_right(const Vector3& right) {
    set_rotation(Quaternion::FromToRotation(Vector3::right, right));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
    const Transform* up = parent();
    // The parent's matrix is on the left so that the local one applies first. The recursion
    // rebuilds the matrices up to the root on each call.
    return up ? up->localToWorldMatrix() * local : local;
}

// Inverts the combined matrix in one go, so it lacks the per-axis handling of zero scale that
// InverseTransformPoint has.
Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    // Undo each level in turn, so a zero scale on one axis gives 0 there instead of a failed
    // matrix inverse for the whole point.
    const Transform* up = parent();
    // The recursion undoes the root first and this level last. Within a level the steps reverse
    // TRS: subtract the position, undo the rotation, divide by the scale. Unrotated at x = 1 with
    // scale 2, a point at x = 5 gives (5 - 1) / 2 = 2.
    const Vector3 local_space = up ? up->InverseTransformPoint(point) : point;
    const Vector3 unrotated =
        Quaternion::Inverse(local_rotation_) * Vector3(local_space.x - local_position_.x,
                                                       local_space.y - local_position_.y,
                                                       local_space.z - local_position_.z);
    return {SafeDivide(unrotated.x, local_scale_.x), SafeDivide(unrotated.y, local_scale_.y),
            SafeDivide(unrotated.z, local_scale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return localToWorldMatrix().MultiplyVector(vector);
}

// Same walk as InverseTransformPoint without subtracting positions, because a vector has no
// location.
Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Transform* up = parent();
    const Vector3 local_space = up ? up->InverseTransformVector(vector) : vector;
    const Vector3 unrotated = Quaternion::Inverse(local_rotation_) * local_space;
    return {SafeDivide(unrotated.x, local_scale_.x), SafeDivide(unrotated.y, local_scale_.y),
            SafeDivide(unrotated.z, local_scale_.z)};
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // A Self offset is turned by the world rotation but not scaled, so a length of 1 moves the
    // object one world unit whatever its scale.
    const Vector3 offset =
        relativeTo == Space::Self ? TransformDirection(translation) : translation;
    const Vector3 now = position();
    set_position({now.x + offset.x, now.y + offset.y, now.z + offset.z});
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // the world rotation on the left, which turns about the world's axes.
        set_localRotation(local_rotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        set_localRotation(local_rotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 from = position();
    const Vector3 direction{worldPosition.x - from.x, worldPosition.y - from.y,
                            worldPosition.z - from.z};
    // A target at this very position gives no direction to face, so the rotation stays as it is.
    if (direction.sqrMagnitude() > 0.0f) {
        set_rotation(Quaternion::LookRotation(direction, worldUp));
    }
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* object = sceneObject();
    if (object == nullptr || IsDestroyed()) {
        throw NullReferenceError("the transform's object is gone");
    }
    SceneObject* target = nullptr;
    if (parent != nullptr) {
        target = parent->sceneObject();
        if (target == nullptr || parent->IsDestroyed()) {
            throw NullReferenceError("the new parent is gone");
        }
        // Starts at the target itself, so parenting an object to itself is caught as well. A cycle
        // would make the parent walks in this code endless.
        for (const SceneObject* up = target; up != nullptr; up = up->parent()) {
            if (up == object) {
                throw ArgumentError("cannot parent an object under itself or its descendant");
            }
        }
    }
    if (object->parent() == target) {
        return;  // already there (a root asked to become a root included)
    }
    if (worldPositionStays) {
        // New local values first, so the calls made when the object goes live or changes
        // activity already see its final placement.
        const Vector3 world_position = position();
        const Quaternion world_rotation = rotation();
        // All three world values must be read before the local fields are overwritten, while the
        // old parent still applies.
        const Vector3 world_scale = lossyScale();
        if (parent != nullptr) {
            const Vector3 above = parent->lossyScale();
            local_position_ = parent->InverseTransformPoint(world_position);
            local_rotation_ = Quaternion::Inverse(parent->rotation()) * world_rotation;
            // Divides out the new parent's world scale: a world scale of 2 under a parent of 4
            // becomes 0.5. An axis on which the parent's scale is 0 gets 0.
            local_scale_ = {SafeDivide(world_scale.x, above.x), SafeDivide(world_scale.y, above.y),
                            SafeDivide(world_scale.z, above.z)};
        } else {
            local_position_ = world_position;
            local_rotation_ = world_rotation;
            local_scale_ = world_scale;
        }
    }
    auto keep = HandleOf(this);  // the object may be replaced as a whole; keep this alive
    Lifecycle::Reparent(*object, target);
    // The direct field writes above have not notified anyone, so this single call covers both the
    // new values and the new parent.
    Changed();
}

Transform* Transform::root() const {
    const Transform* top = this;
    while (Transform* up = top->parent()) {
        top = up;
    }
    return const_cast<Transform*>(top);
}

int Transform::childCount() const {
    SceneObject* object = sceneObject();
    return object ? static_cast<int>(object->children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    SceneObject* object = sceneObject();
    if (object == nullptr || index < 0 || static_cast<size_t>(index) >= object->children().size()) {
        throw IndexOutOfRangeError("Transform child out of bounds");
    }
    return object->children()[static_cast<size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    size_t start = 0;
    // After a trailing slash, start equals the path's length; the empty last part then matches
    // only a child with an empty name.
    while (start <= path.size() && at != nullptr) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() && slash == std::string_view::npos && start == 0) {
            return const_cast<Transform*>(at);  // "" names the transform itself
        }
        const Transform* next = nullptr;
        if (SceneObject* object = at->sceneObject()) {
            for (const auto& child : object->children()) {
                // The first child with the name wins and there is no going back: if two children
                // are called "a" and only the second holds "b", "a/b" finds nothing.
                if (child->name() == part) {
                    next = child->transform();
                    break;
                }
            }
        }
        at = next;
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& parent) const {
    // The walk begins at this transform, so it counts as a child of itself.
    for (const Transform* at = this; at != nullptr; at = at->parent()) {
        if (at == &parent) {
            return true;
        }
    }
    return false;
}

// Also returns 0 without an object, or when the object has neither parent nor scene, so 0 alone
// does not prove that it comes first.
int Transform::GetSiblingIndex() const {
    SceneObject* object = sceneObject();
    if (object == nullptr) {
        return 0;
    }
    const std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
    std::vector<SceneObject*> roots;
    if (SceneObject* up = object->parent()) {
        list = &up->children();
    } else if (Scene* scene = object->scene()) {
        roots = scene->GetRootObjects();
    }
    if (list != nullptr) {
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].get() == object) {
                return static_cast<int>(i);
            }
        }
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i] == object) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<SceneObject>>* list = nullptr;
    SceneObject* up = object->parent();
    if (up != nullptr) {
        list = &up->children_;
    } else if (Scene* scene = object->scene()) {
        list = &SceneRegistry::RootsOf(*scene);
    }
    if (list == nullptr) {
        return;
    }
    auto it = std::find_if(list->begin(), list->end(),
                           [object](const auto& entry) { return entry.get() == object; });
    if (it == list->end()) {
        return;
    }
    // The list entry may be the last owner, so this copy keeps the object, and this transform with
    // it, alive between erase and insert.
    std::shared_ptr<SceneObject> self = *it;
    list->erase(it);
    // The index counts places in the list without the object. Moving A in [A, B, C] to 1 gives [B,
    // A, C]; 5 is clamped to 2 and gives [B, C, A].
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size())));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
    // Reordering roots makes no such call, and hasChanged is left alone in both cases.
    if (up != nullptr) {
        Lifecycle::ChildrenChanged(*up);
    }
}

void Transform::SetAsLastSibling() {
    // The clamp in SetSiblingIndex turns this into the end of the list.
    SetSiblingIndex(std::numeric_limits<int>::max());
}

void Transform::DetachChildren() {
    SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    // A copy, because each SetParent call takes a child out of the list that would otherwise be
    // walked.
    const auto children = object->children();
    for (const auto& child : children) {
        child->transform()->SetParent(nullptr, true);
    }
}

void Transform::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("transform fields must be an object");
    }
    float values[4];
    // Fields are read into locals first, so a throw halfway leaves the transform untouched, and a
    // field that is absent keeps its current value.
    Vector3 position = local_position_;
    Quaternion rotation = local_rotation_;
    Vector3 scale = local_scale_;
    if (fields.contains("localPosition")) {
        ReadArray(fields, "localPosition", 3, values);
        position = {values[0], values[1], values[2]};
    }
    // When both forms are present the quaternion wins and the Euler angles are not even checked.
    if (fields.contains("localRotation")) {
        ReadArray(fields, "localRotation", 4, values);
        rotation = Quaternion(values[0], values[1], values[2], values[3]);
        // Compares the squared length, so quaternions shorter than about 1e-6 are refused, as they
        // have no usable direction. Others need not be unit length: [0, 0, 0, 2] becomes [0, 0, 0,
        // 1].
        if (Quaternion::Dot(rotation, rotation) < 1e-12f) {
            throw ArgumentError("transform field 'localRotation' is a zero quaternion");
        }
        rotation.Normalize();
    } else if (fields.contains("localEulerAngles")) {
        ReadArray(fields, "localEulerAngles", 3, values);
        rotation = Quaternion::Euler(values[0], values[1], values[2]);
    }
    if (fields.contains("localScale")) {
        ReadArray(fields, "localScale", 3, values);
        scale = {values[0], values[1], values[2]};
    }
    local_position_ = position;
    local_rotation_ = rotation;
    local_scale_ = scale;
    Changed();
}

nlohmann::json Transform::SaveFields() const {
    // Pairs that begin with a string make the outer list a JSON object, while the number lists
    // become arrays. Rotation is written as a quaternion, the form LoadFields prefers.
    return {
        {"localPosition", {local_position_.x, local_position_.y, local_position_.z}},
        {"localRotation",
         {local_rotation_.x, local_rotation_.y, local_rotation_.z, local_rotation_.w}},
        {"localScale", {local_scale_.x, local_scale_.y, local_scale_.z}},
    };
}

}  // namespace engine
