// The corrective bone driver: a component on one bone of a 3D character that measures, once per
// frame before that frame's animation, how far and which way the bone has swung from its local
// rotation at enabling, turns the swing into four direction weights (up, down, right, left), and
// poses corrective assist bones, sets corrective blend shapes and turns an optional assist group
// by a fraction of the swing. Everything it drives comes from the character's scene data.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class DriveModifiedBone : public engine::Component {
public:
    static constexpr const char* kTypeName = "DriveModifiedBone";

    enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };
    enum class Drive : int32_t { up = 0, down = 1, right = 2, left = 3 };

    struct AssistBoneDrive {
        Drive drive = Drive::up;
        bool hasDrivePosition = false;
        engine::Vector3 drivePosition;
        bool hasDriveRotation = false;
        engine::Vector3 driveRotation;  // Euler angles, degrees
        bool hasDriveScale = false;
        engine::Vector3 driveScale{1.0f, 1.0f, 1.0f};

        engine::Vector3 GetPosition(float weight) const;
        engine::Quaternion GetRotation(float weight) const;
        engine::Vector3 GetScale(float weight) const;
    };

    struct AssistBone {
        engine::Handle<engine::Transform> bone;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 scale{1.0f, 1.0f, 1.0f};
        std::vector<AssistBoneDrive> assistBoneDrives;

        void Update(const std::array<float, 4>& weights) const;
    };

    struct AssistBSDrive {
        Drive drive = Drive::up;
        std::string bsName;
        float bsValue = 0.0f;

        float GetWeight(float weight) const { return bsValue * weight; }
    };

    struct AssistBS {
        engine::Handle<engine::SkinnedMeshRenderer> meshRenderer;
        std::vector<AssistBSDrive> assistBsDrives;

        void Update(const std::array<float, 4>& weights) const;
    };

    // right, up, forward by Axis; right, left, up, down, forward, back.
    static const std::array<engine::Vector3, 3> vectorAxes;
    static const std::array<engine::Vector3, 6> AxisVectors;

    std::array<float, 4> weights{};  // by Drive
    engine::Handle<engine::Transform> assistGroup;
    float rotationWeight = 0.5f;
    std::vector<AssistBone> assistBones;
    std::vector<AssistBS> assistBSs;

    engine::Quaternion m_offsetQuat;
    float m_angle = 0.0f;
    float m_direction = 0.0f;
    engine::Vector3 m_aimVector{0.0f, 0.0f, 1.0f};
    engine::Vector3 m_upVector{0.0f, 1.0f, 0.0f};
    engine::Vector3 m_rightVector{1.0f, 0.0f, 0.0f};
    engine::Vector3 m_subVector{1.0f, 1.0f, 0.0f};

    void OnEnable() override;
    void Update() override;

    // {"rotationWeight", "assistGroup", "assistBones": [{"bone", "position", "rotation",
    // "scale", "assistBoneDrives": [{"drive", "hasDrivePosition", "drivePosition", ...}]}],
    // "assistBSs": [{"meshRenderer", "assistBsDrives": [{"drive", "bsName", "bsValue"}]}]}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

namespace bonedriver {

// DriveModifiedBone by its type name.
void RegisterComponents();

}  // namespace bonedriver
