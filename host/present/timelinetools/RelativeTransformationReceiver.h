// Poses its object, under its own parent, as `dynamicObject` stands relative to `staticRoot`,
// plus the offsets, once per frame while enabled.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

namespace Tamber::Gameplay::Tools {

class RelativeTransformationReceiver : public engine::Component {
public:
    static constexpr const char* kTypeName = "RelativeTransformationReceiver";

    // Registers the component type; start-up code calls it.
    static void Register();

    engine::Handle<engine::Transform> staticRoot;
    engine::Handle<engine::Transform> dynamicObject;
    engine::Vector3 positionOffset;
    engine::Vector3 rotationOffset;  // Euler angles in degrees

    engine::Vector3 m_RelativePosition;
    engine::Quaternion m_RelativeRotation = engine::Quaternion::identity;

    void Update() override;

    // Fields: staticRoot, dynamicObject (references to transforms), positionOffset,
    // rotationOffset ([x, y, z]), each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};

}  // namespace Tamber::Gameplay::Tools
