// Head and eye aim: after each frame's animation, turns the body bone and then the head bone
// part of the way towards an aim target with damping, drives the eyes through four blend shapes
// (towards the target or through random glances), optionally lets the target wander, and blinks
// through a blink blend shape at a fixed interval. It disables itself while the character's
// renderer is invisible and enables itself again when it becomes visible.
//
// Every blend-shape index (the scripts may write them) goes through the renderer's checked
// access: an index outside the mesh, or a `resetBlinkIndex` that is not a range inside it, fails
// that frame's step with the index error, and nothing is written outside an array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace engine {
class SceneObject;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class HeadAimIK : public engine::Component {
public:
    static constexpr const char* kTypeName = "HeadAimIK";

    enum class Axis : int32_t { X = 0, Y = 1, Z = 2, NEG_X = 3, NEG_Y = 4, NEG_Z = 5 };

    // The unit vector of an axis; (0, 0, 1) for a value outside the enum.
    static engine::Vector3 ConvertAxis(Axis axis);
    // The damped fraction of `initial` covered in `deltaTime` when 99 % is covered in
    // `dampTime`: `initial` when dampTime or |initial| is below the smallest float, 0 when
    // deltaTime is, else (1 - e^(-4.6051702 * deltaTime / dampTime)) * initial.
    static float Damp(float initial, float dampTime, float deltaTime);
    // One damped aim step of one bone; `lastQuat` carries its offset from the animated pose.
    // A missing bone raises the missing-object error.
    void Rotate(engine::Transform* trans, engine::Quaternion& lastQuat,
                const engine::Vector3& forward, float weight);

    // ---- Fields, in declaration order.
    bool enableIk = true;
    engine::Handle<engine::Transform> AimTarget;
    engine::Vector3 AimOffset;
    engine::Vector2 Limit{-80.0f, 80.0f};
    float DampTime = 1.0f;
    engine::Handle<engine::Transform> BodyTransform;
    Axis BodyForwardAxis = Axis::X;
    float BodyWeight = 0.2f;
    engine::Handle<engine::Transform> HeadTransform;
    Axis HeadForwardAxis = Axis::X;
    float HeadWeight = 0.5f;
    engine::Handle<engine::Transform> EyeTransform;
    engine::Handle<engine::SkinnedMeshRenderer> blendshapeEyeMesh;
    Axis EyeAsixX = Axis::X;
    Axis EyeAsixY = Axis::X;
    float EyeWeight = 0.9f;
    int32_t positiveXAxis = 0;
    int32_t negativeXAxis = 0;
    int32_t positiveYAxis = 0;
    int32_t negativeYAxis = 0;
    int32_t blinkerEyes = 0;
    bool resetWhenBlink = false;
    std::vector<int32_t> resetBlinkIndex;  // [first, end)
    bool moveableEyes = true;
    float targetMultiplier = 10.0f;
    float _2DTargetX = 0.0f;
    float _2DTargetY = 0.0f;
    bool randomEyes = false;
    bool random2DEyes = false;
    std::vector<float> random2DEyesTime{0.0f, 0.0f};  // seconds: bounds of the glance pause
    float randomCompressor = 10.0f;
    bool blinkable = true;
    float blinkInterval = 3.0f;
    float blinkSpeed = 0.3f;
    bool isDebugging = false;
    float gizmoSize = 0.05f;
    std::string pxName, nxName, pyName, nyName, blinkerName;
    bool needAim = false;
    engine::Quaternion lastBodyRotation;
    engine::Quaternion lastHeadRotation;
    engine::Vector4 twoDeePos;
    engine::Handle<engine::SceneObject> randomizerTarget;
    bool isBlinking = false;
    bool isBlinkedFull = false;
    bool isBlinkinged = false;
    float minz = -1.0f;  // game time of the last blink start
    std::vector<float> beforeBlinkVal;
    float m_2DBlinkIntervaler = -1.0f;
    std::array<float, 2> m_2DBlinkTarget{};
    std::array<float, 2> m_2DBlinkVel{};
    bool m_2DLerpNow = false;

    void OnEnable() override;
    void LateUpdate() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // The aim target's point, the eye-space axes and their cross product.
    engine::Vector3 TargetPoint() const;
    void UpdateNeedAim();
    void UpdateEyes();
    void UpdateRandom2D();
    void UpdateRandomTarget();
    void UpdateBlink();
    // [first, end) of `resetBlinkIndex`, checked against the mesh.
    std::pair<int, int> ResetRange(const engine::SkinnedMeshRenderer& mesh) const;
    engine::SkinnedMeshRenderer& Mesh() const;
    engine::Quaternion EyeParentRotation() const;
};

namespace headaim {

// HeadAimIK by its type name.
void RegisterComponents();

}  // namespace headaim
