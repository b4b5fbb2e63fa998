// Seated pose IK: in each IK pass of the character's animator, pulls the animator's object
// towards a seat point with damping and pins both feet to two bind targets through the foot IK
// goals, blending the feet in and out smoothly when IK is switched on or off. It also carries a
// ground-following foot placement (`MoveFleet`) that casts a ray down under each foot; the IK
// pass does not run it.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/render/Animator.h"

namespace engine {
class Transform;
}  // namespace engine

class SitPoseIK : public engine::Component {
public:
    static constexpr const char* kTypeName = "SitPoseIK";

    // ---- Fields, in declaration order.
    bool enableIk = true;
    bool showSolverDebug = true;  // the ground rays' debug lines (nothing draws them here)
    engine::Handle<engine::Transform> BodyBindTarget;
    engine::Vector3 bodyOffset;
    float bodyDampTime = 1.0f;  // seconds
    engine::Handle<engine::Transform> LeftFootBindTarget;
    engine::Handle<engine::Transform> RightFootBindTarget;
    int32_t environmentLayer = 0;  // layer mask of the ground rays
    float heightFromGroundRaycast = 1.2f;
    float raycastDownDistance = 1.5f;
    engine::Vector3 footOffset;
    float feetToIkPositionSpeed = 0.5f;  // smoothing time of the feet blend, seconds
    bool useFootIKRotation = false;
    float leftFootAngleOffset = 0.0f;   // degrees about world up
    float rightFootAngleOffset = 0.0f;  // degrees about world up
    engine::Handle<engine::Animator> m_animator;
    float _bodyBlendValue = 0.0f;
    float _bodyBlendDampValue = 0.0f;
    engine::Vector3 _rightFootPosition;
    engine::Vector3 _leftFootPosition;
    engine::Vector3 _rightFootIkPosition;  // zero: no ground found
    engine::Vector3 _leftFootIkPosition;
    engine::Quaternion _leftFootIkRotation;
    engine::Quaternion _rightFootIkRotation;
    float _footBlendValue = 0.0f;      // weight of the foot goals, 0..1
    float _footBlendDampValue = 0.0f;  // velocity of the feet smoothing

    void Start() override;
    void OnEnable() override;
    void OnAnimatorIK(int layerIndex) override;

    // The two steps of each IK pass.
    void BindBody();
    void BindFleet();

    // The ground-following placement and its steps.
    void MoveFleet();
    void AdjustFeetTarget(engine::Vector3& feetPosition, engine::HumanBone foot);
    void FootPositionSolver(const engine::Vector3& fromSkyPosition, engine::Vector3& feetIkPosition,
                            engine::Quaternion& feetIkRotation, float angleOffset);
    void MoveFeetToIkPoint(engine::IKGoal foot, const engine::Vector3& positionIkHolder,
                           const engine::Quaternion& rotationIkHolder);

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::Animator& Animator() const;
};

namespace sitpose {

// SitPoseIK by its type name.
void RegisterComponents();

}  // namespace sitpose
