/*
 * Pulls a character onto a seat and its feet onto bind targets during the Animator's IK pass. Each
 * OnAnimatorIK call first lets BindBody move the animator's transform towards the seat and then
 * lets BindFleet set the foot goals, with a weight that fades in and out. MoveFleet places the
 * feet in another way, by casting rays down to the ground. Both foot methods advance the same
 * _footBlendValue, so running both in one frame steps the fade twice. Start has to find the
 * Animator before any of this takes effect.
 */
#include "host/present/sitpose/SitPoseIK.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/Ray.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

using engine::IKGoal;
using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {

bool IsZero(const Vector3& v) {
    // Compares the squared length, so vectors shorter than 0.00001 count as zero. This is how a
    // missed ground cast, stored as the zero vector, is recognised.
    return v.sqrMagnitude() < 1e-10f;
}

}  // namespace

engine::Animator& SitPoseIK::Animator() const {
    engine::Animator* animator = m_animator.get();
    if (animator == nullptr) {
        throw engine::NullReferenceError();
    }
    return *animator;
}

void SitPoseIK::Start() {
    m_animator = engine::HandleOf(GetComponent<engine::Animator>());
}

void SitPoseIK::OnEnable() {
    _bodyBlendValue = 0.0f;
    _bodyBlendDampValue = 0.0f;
    // The foot weight fades in from 0 after each enabling. The damp value is the speed SmoothDamp
    // carries from call to call, and a leftover one would disturb the new fade.
    _footBlendValue = 0.0f;
    _footBlendDampValue = 0.0f;
}

void SitPoseIK::OnAnimatorIK(int layerIndex) {
    (void)layerIndex;
    // Animator() would throw here on each IK pass of an object without an Animator; this leaves
    // the component idle instead.
    if (m_animator.get() == nullptr) {
        return;
    }
    BindBody();
    BindFleet();
}

void SitPoseIK::BindBody() {
    engine::Transform* seat = BodyBindTarget.get();
    // The pull on the body ends as soon as enableIk goes off, unlike the feet, which fade out.
    if (seat == nullptr || !enableIk) {
        return;
    }
    const float dt = Time::deltaTime();
    // Stays 0 when the frame is shorter than 0.0001 seconds, and the body then keeps its place.
    float factor = 0.0f;
    // A damp time near zero moves the body to the seat in one step and keeps a zero divisor out of
    // the formula below.
    if (bodyDampTime < 0.0001f) {
        factor = 1.0f;
    } else if (dt >= 0.0001f) {
        // The share of the gap that is closed does not depend on how time is cut into frames.
        // After bodyDampTime seconds about 0.99 of it is gone; in two steps of half that time,
        // each leaves 0.1 of the rest, and 0.1 * 0.1 is the same 0.01.
        factor = 1.0f - std::exp(-4.60517f * dt / bodyDampTime);
    }
    const float k = Mathf::Clamp01(factor);
    engine::Transform* root = Animator().transform();
    // bodyOffset is added along the world axes and does not turn with the seat; the rotation is
    // left as it is.
    root->set_position(Vector3::Lerp(root->position(), seat->position() + bodyOffset, k));
}

void SitPoseIK::BindFleet() {
    engine::Transform* left = LeftFootBindTarget.get();
    engine::Transform* right = RightFootBindTarget.get();
    // After enableIk goes off the method keeps working until the weight is down to 0, which
    // releases the feet gradually. A missing target stops it at once, with the weight left at its
    // last value.
    if (left == nullptr || right == nullptr || (!enableIk && _footBlendValue <= 0.0f)) {
        return;
    }
    // feetToIkPositionSpeed is passed as the smoothing time, so a larger value makes a slower
    // fade.
    _footBlendValue =
        Mathf::SmoothDamp(_footBlendValue, enableIk ? 1.0f : 0.0f, _footBlendDampValue,
                          feetToIkPositionSpeed, Mathf::Infinity, Time::deltaTime());
    engine::Animator& animator = Animator();
    animator.SetIKPosition(IKGoal::LeftFoot, left->position());
    animator.SetIKPosition(IKGoal::RightFoot, right->position());
    animator.SetIKPositionWeight(IKGoal::LeftFoot, _footBlendValue);
    animator.SetIKPositionWeight(IKGoal::RightFoot, _footBlendValue);
}

void SitPoseIK::MoveFleet() {
    if (!enableIk && _footBlendValue <= 0.0f) {
        return;
    }
    // The order matters: the cast origins are set first, the casts turn them into goals, the goals
    // decide the weight, and the last two calls apply both.
    AdjustFeetTarget(_rightFootPosition, engine::HumanBone::RightFoot);
    AdjustFeetTarget(_leftFootPosition, engine::HumanBone::LeftFoot);
    FootPositionSolver(_rightFootPosition, _rightFootIkPosition, _rightFootIkRotation,
                       rightFootAngleOffset);
    FootPositionSolver(_leftFootPosition, _leftFootIkPosition, _leftFootIkRotation,
                       leftFootAngleOffset);
    // One missed cast is enough to fade out both feet.
    const bool grounded = !IsZero(_rightFootIkPosition) && !IsZero(_leftFootIkPosition);
    _footBlendValue =
        Mathf::SmoothDamp(_footBlendValue, enableIk && grounded ? 1.0f : 0.0f, _footBlendDampValue,
                          feetToIkPositionSpeed, Mathf::Infinity, Time::deltaTime());
    MoveFeetToIkPoint(IKGoal::RightFoot, _rightFootIkPosition, _rightFootIkRotation);
    MoveFeetToIkPoint(IKGoal::LeftFoot, _leftFootIkPosition, _leftFootIkRotation);
}

void SitPoseIK::AdjustFeetTarget(Vector3& feetPosition, engine::HumanBone foot) {
    engine::Transform* bone = Animator().GetBoneTransform(foot);
    if (bone == nullptr) {
        throw engine::NullReferenceError();
    }
    feetPosition = bone->position();
    // The start height comes from the component's own transform, so a foot lifted by the animation
    // does not move it.
    feetPosition.y = transform()->position().y + heightFromGroundRaycast;
}

void SitPoseIK::FootPositionSolver(const Vector3& fromSkyPosition, Vector3& feetIkPosition,
                                   Quaternion& feetIkRotation, float angleOffset) {
    engine::RaycastHit hit;
    const engine::Ray ray(fromSkyPosition, Vector3::down);
    // With the transform at height 2, heightFromGroundRaycast 1.5 and raycastDownDistance 0.5, the
    // cast starts at 3.5 and runs 2 units down to 1.5, which is 0.5 below the transform.
    if (!engine::Physics::Raycast(ray, hit, raycastDownDistance + heightFromGroundRaycast,
                                  environmentLayer)) {
        // Marks the miss for MoveFleet and MoveFeetToIkPoint; the rotation keeps its last value.
        feetIkPosition = Vector3::zero;
        return;
    }
    feetIkPosition = Vector3(fromSkyPosition.x, hit.point.y, fromSkyPosition.z) + footOffset;
    if (useFootIKRotation) {
        // Applied from right to left: the character's own rotation, then the tilt from up to the
        // ground's normal, then the foot's angle about the world's up axis. On level ground the
        // tilt does nothing.
        feetIkRotation = Quaternion::AngleAxis(angleOffset, Vector3::up) *
                         Quaternion::FromToRotation(Vector3::up, hit.normal) *
                         transform()->rotation();
    }
}

void SitPoseIK::MoveFeetToIkPoint(IKGoal foot, const Vector3& positionIkHolder,
                                  const Quaternion& rotationIkHolder) {
    engine::Animator& animator = Animator();
    animator.SetIKPositionWeight(foot, _footBlendValue);
    animator.SetIKRotationWeight(foot, _footBlendValue);
    if (IsZero(positionIkHolder)) {
        // Without ground the animator's own goal is written back, so the foot is not drawn to the
        // world origin while the weight fades.
        animator.SetIKPosition(foot, animator.GetIKPosition(foot));
        return;
    }
    if (useFootIKRotation) {
        animator.SetIKRotation(foot, rotationIkHolder);
    }
    animator.SetIKPosition(foot, positionIkHolder);
}

// ---- Fields ----------------------------------------------------------------------------------

void SitPoseIK::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    // The keys have to match those in SaveFields, or a saved value would not be read back.
    Read(fields, "enableIk", enableIk);
    Read(fields, "showSolverDebug", showSolverDebug);
    Read(fields, "BodyBindTarget", BodyBindTarget);
    Read(fields, "bodyOffset", bodyOffset);
    Read(fields, "bodyDampTime", bodyDampTime);
    Read(fields, "LeftFootBindTarget", LeftFootBindTarget);
    Read(fields, "RightFootBindTarget", RightFootBindTarget);
    Read(fields, "environmentLayer", environmentLayer);
    Read(fields, "heightFromGroundRaycast", heightFromGroundRaycast);
    Read(fields, "raycastDownDistance", raycastDownDistance);
    Read(fields, "footOffset", footOffset);
    Read(fields, "feetToIkPositionSpeed", feetToIkPositionSpeed);
    Read(fields, "useFootIKRotation", useFootIKRotation);
    Read(fields, "leftFootAngleOffset", leftFootAngleOffset);
    Read(fields, "rightFootAngleOffset", rightFootAngleOffset);
}

nlohmann::json SitPoseIK::SaveFields() const {
    using present_fields::Json;
    // The animator handle, blend values and cast results are left out: they are run-time state
    // that Start, OnEnable and the foot methods set again.
    return {{"enableIk", enableIk},
            {"showSolverDebug", showSolverDebug},
            {"BodyBindTarget", Json(BodyBindTarget.get())},
            {"bodyOffset", Json(bodyOffset)},
            {"bodyDampTime", bodyDampTime},
            {"LeftFootBindTarget", Json(LeftFootBindTarget.get())},
            {"RightFootBindTarget", Json(RightFootBindTarget.get())},
            {"environmentLayer", environmentLayer},
            {"heightFromGroundRaycast", heightFromGroundRaycast},
            {"raycastDownDistance", raycastDownDistance},
            {"footOffset", Json(footOffset)},
            {"feetToIkPositionSpeed", feetToIkPositionSpeed},
            {"useFootIKRotation", useFootIKRotation},
            {"leftFootAngleOffset", leftFootAngleOffset},
            {"rightFootAngleOffset", rightFootAngleOffset}};
}

namespace sitpose {

void RegisterComponents() {
    engine::ComponentRegistry::Register<SitPoseIK>(SitPoseIK::kTypeName);
}

}  // namespace sitpose
