/*
 * Works out where one transform stands in the space of another and copies that pose, with offsets,
 * to the local pose of its own object. Update looks both handles up on each call, so either object
 * may vanish between frames. LoadFields fills the handles and offsets that Update reads, with
 * ReadVector turning JSON into a vector or throwing.
 */
#include "host/present/timelinetools/RelativeTransformationReceiver.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Matrix4x4.h"

namespace Tamber::Gameplay::Tools {
namespace {

engine::Vector3 ReadVector(const nlohmann::json& value, const char* key) {
    bool good = value.is_array() && value.size() == 3;
    float out[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = 0; good && i < 3; ++i) {
        // The first bad element ends the loop, since good is part of its condition. The bound of
        // 3.0e38 lies below the largest float, about 3.4e38, so the narrowing to float below
        // cannot overflow.
        good = value[i].is_number() && std::isfinite(value[i].get<double>()) &&
               std::fabs(value[i].get<double>()) <= 3.0e38;
        out[i] = good ? value[i].get<float>() : 0.0f;
    }
    if (!good) {
        throw engine::ArgumentError(std::string("RelativeTransformationReceiver: ") + key +
                                    " must be [x, y, z]");
    }
    return {out[0], out[1], out[2]};
}

}  // namespace

void RelativeTransformationReceiver::Register() {
    engine::ComponentRegistry::Register<RelativeTransformationReceiver>(kTypeName);
}

void RelativeTransformationReceiver::Update() {
    engine::Transform* root = staticRoot.get();
    engine::Transform* moving = dynamicObject.get();
    if (root == nullptr || moving == nullptr) {
        // Only the stored result is reset here; the object's own transform keeps its last pose.
        m_RelativePosition = engine::Vector3(0.0f, 0.0f, 0.0f);
        m_RelativeRotation = engine::Quaternion::identity;
        return;
    }
    const engine::Matrix4x4 toRoot = root->worldToLocalMatrix();
    // The offset is added after the change of space, so it runs along the root's axes. With an
    // unrotated, unscaled root at (1, 0, 0), a moving object at (3, 0, 0) and an offset of (0, 1,
    // 0), the result is (2, 1, 0).
    m_RelativePosition = toRoot.MultiplyPoint3x4(moving->position()) + positionOffset;
    m_RelativeRotation =
        toRoot.rotation() * moving->rotation() * engine::Quaternion::Euler(rotationOffset);
    if (engine::Transform* own = transform()) {
        own->set_localPosition(m_RelativePosition);
        own->set_localRotation(m_RelativeRotation);
    }
}

void RelativeTransformationReceiver::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("RelativeTransformationReceiver: fields must be an object");
    }
    // Both vectors go into locals first, so a malformed one throws before a member has changed.
    engine::Vector3 position = positionOffset;
    engine::Vector3 rotation = rotationOffset;
    if (auto it = fields.find("positionOffset"); it != fields.end()) {
        position = ReadVector(*it, "positionOffset");
    }
    if (auto it = fields.find("rotationOffset"); it != fields.end()) {
        rotation = ReadVector(*it, "rotationOffset");
    }
    if (auto it = fields.find("staticRoot"); it != fields.end()) {
        staticRoot = engine::HandleOf(engine::ReferencedObject<engine::Transform>(*it));
    }
    if (auto it = fields.find("dynamicObject"); it != fields.end()) {
        dynamicObject = engine::HandleOf(engine::ReferencedObject<engine::Transform>(*it));
    }
    positionOffset = position;
    rotationOffset = rotation;
}

}  // namespace Tamber::Gameplay::Tools
