/*
 * Runs once per frame in LateUpdate: a limit check decides whether to aim, the body and head bones
 * turn, then the eye shapes and the blink shape are written. The bones read the animated pose and
 * keep their smoothed offset from it between frames. The eyes follow the target when there is one
 * and otherwise a 2D glance position. The blink comes last, so its writes win over the eye shapes
 * where they share an index.
 */
#include "host/present/headaim/HeadAimIK.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "host/present/PresentFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

namespace {

// Raises the missing-object error at the point of use, so callers can use the reference without a
// check of their own.
template <class T>
T& Require(const engine::Handle<T>& handle) {
    T* object = handle.get();
    if (object == nullptr) {
        throw engine::NullReferenceError();
    }
    return *object;
}

// Degrees between the eye forward (0, 0, 1) and an eye-space vector.
float AngleFromForward(const Vector3& eyeSpace) {
    const float length = eyeSpace.magnitude();
    // A target at the eye itself has no direction; 0 avoids dividing by a vanishing length.
    if (length < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. An
    // eye-space vector (3, 0, 4) has length 5, so 0.8 gives about 36.9 degrees.
    return std::acos(Mathf::Clamp(eyeSpace.z / length, -1.0f, 1.0f)) * 57.29578f;
}

}  // namespace

Vector3 HeadAimIK::ConvertAxis(Axis axis) {
    switch (axis) {
        case Axis::X:
            return {1.0f, 0.0f, 0.0f};
        case Axis::Y:
            return {0.0f, 1.0f, 0.0f};
        case Axis::Z:
            return {0.0f, 0.0f, 1.0f};
        case Axis::NEG_X:
            return {-1.0f, 0.0f, 0.0f};
        case Axis::NEG_Y:
            return {0.0f, -1.0f, 0.0f};
        case Axis::NEG_Z:
            return {0.0f, 0.0f, -1.0f};
    }
    return {0.0f, 0.0f, 1.0f};
}

float HeadAimIK::Damp(float initial, float dampTime, float deltaTime) {
    if (dampTime < Mathf::Epsilon || std::fabs(initial) < Mathf::Epsilon) {
        return initial;
    }
    if (deltaTime < Mathf::Epsilon) {
        return 0.0f;
    }
    // With dampTime 1 and deltaTime 0.1 this covers about 0.369 of the way. The remaining
    // fractions multiply, so two steps of 0.05 leave the same rest as one of 0.1 and the smoothing
    // does not depend on the frame rate.
    return (1.0f - std::exp(-4.6051702f * deltaTime / dampTime)) * initial;
}

// The offset is added unrotated, so it does not turn with the target. Raises the missing-object
// error without a target, so callers test AimTarget first.
Vector3 HeadAimIK::TargetPoint() const {
    return Require(AimTarget).position() + AimOffset;
}

// The eye axes are taken from the parent, so the eye's own rotation does not disturb the measured
// angles. An eye without a parent uses the world axes.
Quaternion HeadAimIK::EyeParentRotation() const {
    engine::Transform* parent = Require(EyeTransform).parent();
    return parent != nullptr ? parent->rotation() : Quaternion::identity;
}

engine::SkinnedMeshRenderer& HeadAimIK::Mesh() const {
    return Require(blendshapeEyeMesh);
}

// Computes a goal rotation from the animated one, moves last frame's offset part of the way to it,
// and stores the new offset. When aiming is off the goal is the animated pose itself, so the bone
// eases back instead of snapping.
void HeadAimIK::Rotate(engine::Transform* trans, Quaternion& lastQuat, const Vector3& forward,
                       float weight) {
    if (!engine::Object::IsAlive(trans)) {
        throw engine::NullReferenceError();
    }
    // Needs the animation to have rewritten the bone since the last call; otherwise this reads
    // back the earlier result and the offset is applied on top of itself.
    const Quaternion animated = trans->rotation();
    Quaternion goal = animated;
    if (enableIk && AimTarget.get() != nullptr && needAim) {
        const Vector3 f = animated * forward;
        const Vector3 d = TargetPoint() - trans->position();
        const Vector3 axis = Vector3::Normalize(Vector3::Cross(f, d));
        const float angle = Vector3::Angle(f, d);
        // The axis comes from world-space vectors, so the turn is multiplied on the left. A target
        // 60 degrees off with weight 0.2 gives a goal turned by 12 degrees.
        goal = Quaternion::AngleAxis(angle * weight, axis) * animated;
    }
    // A DampTime of 0 makes k 1, so the goal is reached in this call.
    const float k = Damp(1.0f, DampTime, Time::deltaTime());
    if (k <= 0.0f) {
        // No time passed: the offset is kept exactly (the interpolation at 0 is its start).
        trans->set_rotation(animated * lastQuat);
        return;
    }
    const Quaternion result = Quaternion::Slerp(animated * lastQuat, goal, k);
    // Kept relative to the animated pose: animated * lastQuat gives this result back, and next
    // frame the same offset rides on whatever pose the animation then has.
    lastQuat = Quaternion::Inverse(animated) * result;
    trans->set_rotation(result);
}

// Callers ask again at each use, so a range changed between calls is checked afresh. A first index
// at or above the end passes and makes their loops run zero times.
std::pair<int, int> HeadAimIK::ResetRange(const engine::SkinnedMeshRenderer& mesh) const {
    const int count = mesh.sharedMesh ? mesh.sharedMesh->blendShapeCount() : 0;
    if (resetBlinkIndex.size() < 2 || resetBlinkIndex[0] < 0 || resetBlinkIndex[1] > count) {
        throw engine::IndexOutOfRangeError();
    }
    return {resetBlinkIndex[0], resetBlinkIndex[1]};
}

void HeadAimIK::OnEnable() {
    if (isDebugging) {
        engine::SkinnedMeshRenderer& mesh = Mesh();
        const int count = mesh.sharedMesh ? mesh.sharedMesh->blendShapeCount() : 0;
        engine::Log::Info(std::to_string(count));
        if (!mesh.sharedMesh) {
            throw engine::IndexOutOfRangeError();
        }
        pxName = mesh.sharedMesh->GetBlendShapeName(positiveXAxis);
        nxName = mesh.sharedMesh->GetBlendShapeName(negativeXAxis);
        pyName = mesh.sharedMesh->GetBlendShapeName(positiveYAxis);
        nyName = mesh.sharedMesh->GetBlendShapeName(negativeYAxis);
        blinkerName = mesh.sharedMesh->GetBlendShapeName(blinkerEyes);
    }
    if (blendshapeEyeMesh.get() != nullptr && resetWhenBlink) {
        engine::SkinnedMeshRenderer& mesh = Mesh();
        const auto [first, end] = ResetRange(mesh);
        // Sized for the whole mesh so that a shape index addresses it directly; entries outside
        // the range stay 0.
        std::vector<float> saved(static_cast<size_t>(mesh.sharedMesh->blendShapeCount()), 0.0f);
        for (int i = first; i < end; ++i) {
            saved[static_cast<size_t>(i)] = mesh.GetBlendShapeWeight(i);
        }
        // Replaced only after the reads are done, so an error on the way keeps the earlier values.
        beforeBlinkVal = std::move(saved);
    }
    // Identity means no offset, so after enabling the aim eases in from the animated pose.
    lastBodyRotation = Quaternion::identity;
    lastHeadRotation = Quaternion::identity;
}

void HeadAimIK::UpdateNeedAim() {
    needAim = false;
    if (AimTarget.get() == nullptr || EyeTransform.get() == nullptr) {
        return;
    }
    const Vector3 d = TargetPoint() - EyeTransform->position();
    const Quaternion parent = EyeParentRotation();
    const Vector3 vX = parent * ConvertAxis(EyeAsixX);
    const Vector3 vY = parent * ConvertAxis(EyeAsixY);
    // Projects the target direction onto the two eye axes and their cross product, which serves as
    // forward. The two fields must name perpendicular axes: equal ones make the cross product
    // zero, so z is 0 and a distant target measures 90 degrees, outside the default limit of 80.
    const Vector3 eyeSpace(Vector3::Dot(d, vX), Vector3::Dot(d, vY),
                           Vector3::Dot(d, Vector3::Cross(vX, vY)));
    const float angle = AngleFromForward(eyeSpace);
    // The angle runs from 0 to 180 and carries no side, so a negative lower limit never excludes a
    // target.
    needAim = angle >= Limit.x && angle <= Limit.y;
}

// The limit check uses the pose before either bone is turned here, while UpdateEyes measures again
// afterwards. A missing bone raises an error in Rotate, and the steps after it do not run that
// frame.
void HeadAimIK::LateUpdate() {
    UpdateNeedAim();
    Rotate(BodyTransform.get(), lastBodyRotation, ConvertAxis(BodyForwardAxis), BodyWeight);
    Rotate(HeadTransform.get(), lastHeadRotation, ConvertAxis(HeadForwardAxis), HeadWeight);
    UpdateEyes();
    UpdateBlink();
}

void HeadAimIK::UpdateEyes() {
    if (!moveableEyes) {
        return;
    }
    // The eyes follow the target whatever enableIk and needAim say; those two gate the bones
    // alone.
    if (AimTarget.get() != nullptr && EyeTransform.get() != nullptr) {
        const Vector3 d = TargetPoint() - EyeTransform->position();
        const Quaternion parent = EyeParentRotation();
        const Vector3 vX = parent * ConvertAxis(EyeAsixX);
        const Vector3 vY = parent * ConvertAxis(EyeAsixY);
        const float z = Vector3::Dot(d, Vector3::Cross(vX, vY));
        const float ax = std::atan2(Vector3::Dot(d, vX), z);
        const float ay = std::atan2(Vector3::Dot(d, vY), z);
        // Dividing by a quarter turn in radians maps 90 degrees to 1. A target 45 degrees to the
        // side with EyeWeight 0.9 and multiplier 10 gives 0.5 * 0.9 * 10 = 4.5.
        const float hx = targetMultiplier * Mathf::Clamp(ax / 1.5707964f * EyeWeight, -1.0f, 1.0f);
        const float hy = targetMultiplier * Mathf::Clamp(ay / 1.5707964f * EyeWeight, -1.0f, 1.0f);
        engine::SkinnedMeshRenderer& mesh = Mesh();
        // One signed value feeds two opposite shapes: hx = -3 writes 0 to the positive shape and 3
        // to the negative one. Where two fields hold the same index, the later write wins.
        mesh.SetBlendShapeWeight(positiveXAxis, std::max(hx, 0.0f));
        mesh.SetBlendShapeWeight(positiveYAxis, std::max(hy, 0.0f));
        mesh.SetBlendShapeWeight(negativeXAxis, std::max(-hx, 0.0f));
        mesh.SetBlendShapeWeight(negativeYAxis, std::max(-hy, 0.0f));
    } else {
        // Comes before the reads below because it moves _2DTargetX and _2DTargetY.
        if (random2DEyes) {
            UpdateRandom2D();
        }
        const float bx = _2DTargetX;
        const float by = _2DTargetY;
        if (bx > 0.0f || by > 0.0f) {
            twoDeePos.x = bx;
            twoDeePos.y = by;
        }
        if (bx < 0.0f || by < 0.0f) {
            twoDeePos.z = -bx;
            twoDeePos.w = -by;
        }
        engine::SkinnedMeshRenderer& mesh = Mesh();
        mesh.SetBlendShapeWeight(positiveXAxis, targetMultiplier * twoDeePos.x);
        mesh.SetBlendShapeWeight(positiveYAxis, targetMultiplier * twoDeePos.y);
        mesh.SetBlendShapeWeight(negativeXAxis, targetMultiplier * twoDeePos.z);
        mesh.SetBlendShapeWeight(negativeYAxis, targetMultiplier * twoDeePos.w);
    }
    // The first call puts a made object into AimTarget, so from the next frame the target branch
    // above runs in place of the 2D one.
    if (randomEyes) {
        UpdateRandomTarget();
    }
}

void HeadAimIK::UpdateRandom2D() {
    const float now = Time::time();
    const float dt = Time::deltaTime();
    if (random2DEyesTime.size() < 2) {
        throw engine::IndexOutOfRangeError();
    }
    // The pause is drawn again each frame. With bounds 1 and 3 a glance never starts within 1
    // second of the stored time and is certain once more than 3 have passed.
    const float pause = engine::Random::Range(random2DEyesTime[0], random2DEyesTime[1]);
    if (m_2DBlinkIntervaler < now - pause) {
        m_2DBlinkIntervaler = now - dt;
        m_2DBlinkTarget = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-0.5f, 0.5f)};
        // Holds progress in seconds, from 0 to about 1, for the two coordinates.
        m_2DBlinkVel = {0.0f, 0.0f};
        m_2DLerpNow = true;
    }
    if (!m_2DLerpNow) {
        return;
    }
    for (float& progress : m_2DBlinkVel) {
        if (progress < 1.0f) {
            progress += dt;
        }
    }
    // Interpolates from the current value, not from the glance's start, so it closes in faster
    // than linearly: with steps of 0.1 from 0 towards 1 it gives 0.1, then 0.1 + 0.9 * 0.2 = 0.28.
    _2DTargetX = Mathf::Lerp(_2DTargetX, m_2DBlinkTarget[0], Mathf::Clamp01(m_2DBlinkVel[0]));
    _2DTargetY = Mathf::Lerp(_2DTargetY, m_2DBlinkTarget[1], Mathf::Clamp01(m_2DBlinkVel[1]));
    // Progress above 1 was clamped to a factor of 1, so both values sit on the target when the
    // glance ends.
    if (m_2DBlinkVel[0] > 1.0f && m_2DBlinkVel[1] > 1.0f) {
        m_2DLerpNow = false;
    }
}

void HeadAimIK::UpdateRandomTarget() {
    if (randomizerTarget.get() != nullptr) {
        // Drifts the target by a random step of fixed length, whatever the frame time: a fixed
        // step of 0.02 s and a compressor of 10 move it 0.002 units. The compressor is a divisor,
        // so larger values mean slower wandering.
        engine::Transform& target = Require(AimTarget);
        target.set_position(target.position() + engine::Random::onUnitSphere() *
                                                    Time::fixedDeltaTime() / randomCompressor);
        return;
    }
    // Runs on the first call and again if the made object is gone. The new target starts at the
    // eye and takes the place of any AimTarget set before.
    const Vector3 eye = Require(EyeTransform).position();
    std::shared_ptr<engine::SceneObject> made = engine::SceneObject::Create("RNDTRG");
    made->transform()->set_position(eye);
    randomizerTarget = engine::Handle<engine::SceneObject>(made);
    AimTarget = engine::HandleOf(made->transform());
}

// A blink passes through three flags: isBlinking while it runs, isBlinkedFull once the lids are
// closed, isBlinkinged once they are open again. One call makes one step, so its length depends on
// the number of frames.
void HeadAimIK::UpdateBlink() {
    if (!blinkable) {
        return;
    }
    engine::SkinnedMeshRenderer& mesh = Mesh();
    // The mesh's own weight is the blink's progress, so anything else that writes this shape
    // shifts the blink.
    float w = mesh.GetBlendShapeWeight(blinkerEyes);
    if (!isBlinking) {
        const float now = Time::time();
        // The interval counts from the start of the last blink, not its end. With minz at -1 and
        // an interval of 3, the first blink comes once game time passes 2 seconds.
        if (now - blinkInterval > minz) {
            minz = now - Time::deltaTime();
            isBlinking = true;
        } else {
            return;
        }
    }
    const float speed = Mathf::Clamp01(blinkSpeed);
    if (!isBlinkinged) {
        if (!isBlinkedFull) {
            // The steps approach 100 without landing on it, so 99 counts as closed. From 0 at
            // speed 0.3 the weight goes 30, 51, 65.7 and passes 99 on the 13th step.
            if (w < 99.0f) {
                if (resetWhenBlink) {
                    const auto [first, end] = ResetRange(mesh);
                    for (int i = first; i < end; ++i) {
                        // Repeated on each closing step because UpdateEyes may have written these
                        // shapes again earlier in the frame.
                        mesh.SetBlendShapeWeight(i, 0.0f);
                    }
                }
                w = Mathf::Lerp(w, 100.0f, speed);
            } else {
                isBlinkedFull = true;
            }
        }
        // A separate test, not an else, so the call that finds the lids closed also makes the
        // first opening step.
        if (isBlinkedFull) {
            if (resetWhenBlink) {
                const auto [first, end] = ResetRange(mesh);
                for (int i = first; i < end; ++i) {
                    // The saved values date from OnEnable; the array is empty if resetWhenBlink
                    // was off then, and a non-empty range fails here.
                    if (static_cast<size_t>(i) >= beforeBlinkVal.size()) {
                        throw engine::IndexOutOfRangeError();
                    }
                    mesh.SetBlendShapeWeight(i, beforeBlinkVal[static_cast<size_t>(i)]);
                }
            }
            w = Mathf::Lerp(w, 0.0f, speed);
            // Opening also nears its end without reaching it, so 2 counts as open and the block
            // below writes the exact 0.
            if (w <= 2.0f) {
                isBlinkinged = true;
            }
        }
    }
    if (isBlinkinged) {
        mesh.SetBlendShapeWeight(blinkerEyes, 0.0f);
        // Clearing all three flags returns to waiting; one left set would make the next blink skip
        // a phase.
        isBlinking = false;
        isBlinkedFull = false;
        isBlinkinged = false;
    } else {
        mesh.SetBlendShapeWeight(blinkerEyes, w);
    }
}

void HeadAimIK::OnBecameVisible() {
    set_enabled(true);
}

void HeadAimIK::OnBecameInvisible() {
    set_enabled(false);
}

// ---- Fields ----------------------------------------------------------------------------------

void HeadAimIK::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    // A false result leaves the fields at their present values.
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    Read(fields, "enableIk", enableIk);
    Read(fields, "AimTarget", AimTarget);
    Read(fields, "AimOffset", AimOffset);
    Read(fields, "Limit", Limit);
    Read(fields, "DampTime", DampTime);
    Read(fields, "BodyTransform", BodyTransform);
    // The 6 matches the Axis values 0 to 5 and has to change with that enum.
    ReadEnum(fields, "BodyForwardAxis", 6, BodyForwardAxis);
    Read(fields, "BodyWeight", BodyWeight);
    Read(fields, "HeadTransform", HeadTransform);
    ReadEnum(fields, "HeadForwardAxis", 6, HeadForwardAxis);
    Read(fields, "HeadWeight", HeadWeight);
    Read(fields, "EyeTransform", EyeTransform);
    Read(fields, "blendshapeEyeMesh", blendshapeEyeMesh);
    ReadEnum(fields, "EyeAsixX", 6, EyeAsixX);
    ReadEnum(fields, "EyeAsixY", 6, EyeAsixY);
    Read(fields, "EyeWeight", EyeWeight);
    Read(fields, "positiveXAxis", positiveXAxis);
    Read(fields, "negativeXAxis", negativeXAxis);
    Read(fields, "positiveYAxis", positiveYAxis);
    Read(fields, "negativeYAxis", negativeYAxis);
    Read(fields, "blinkerEyes", blinkerEyes);
    Read(fields, "resetWhenBlink", resetWhenBlink);
    Read(fields, "resetBlinkIndex", resetBlinkIndex);
    Read(fields, "moveableEyes", moveableEyes);
    Read(fields, "targetMultiplier", targetMultiplier);
    Read(fields, "_2DTargetX", _2DTargetX);
    Read(fields, "_2DTargetY", _2DTargetY);
    Read(fields, "randomEyes", randomEyes);
    Read(fields, "random2DEyes", random2DEyes);
    Read(fields, "random2DEyesTime", random2DEyesTime);
    Read(fields, "randomCompressor", randomCompressor);
    Read(fields, "blinkable", blinkable);
    Read(fields, "blinkInterval", blinkInterval);
    Read(fields, "blinkSpeed", blinkSpeed);
    Read(fields, "isDebugging", isDebugging);
    Read(fields, "gizmoSize", gizmoSize);
    Read(fields, "pxName", pxName);
    Read(fields, "nxName", nxName);
    Read(fields, "pyName", pyName);
    Read(fields, "nyName", nyName);
    Read(fields, "blinkerName", blinkerName);
}

// Writes the same keys that LoadFields reads. Running state, such as the bone offsets, glance
// progress and blink flags, is left out.
nlohmann::json HeadAimIK::SaveFields() const {
    using present_fields::Json;
    // Axes are stored as their numbers, NEG_X as 3, so renumbering the enum would change the
    // meaning of saved data.
    auto axis = [](Axis a) { return static_cast<int32_t>(a); };
    return {{"enableIk", enableIk},
            {"AimTarget", Json(AimTarget.get())},
            {"AimOffset", Json(AimOffset)},
            {"Limit", Json(Limit)},
            {"DampTime", DampTime},
            {"BodyTransform", Json(BodyTransform.get())},
            {"BodyForwardAxis", axis(BodyForwardAxis)},
            {"BodyWeight", BodyWeight},
            {"HeadTransform", Json(HeadTransform.get())},
            {"HeadForwardAxis", axis(HeadForwardAxis)},
            {"HeadWeight", HeadWeight},
            {"EyeTransform", Json(EyeTransform.get())},
            {"blendshapeEyeMesh", Json(blendshapeEyeMesh.get())},
            {"EyeAsixX", axis(EyeAsixX)},
            {"EyeAsixY", axis(EyeAsixY)},
            {"EyeWeight", EyeWeight},
            {"positiveXAxis", positiveXAxis},
            {"negativeXAxis", negativeXAxis},
            {"positiveYAxis", positiveYAxis},
            {"negativeYAxis", negativeYAxis},
            {"blinkerEyes", blinkerEyes},
            {"resetWhenBlink", resetWhenBlink},
            {"resetBlinkIndex", resetBlinkIndex},
            {"moveableEyes", moveableEyes},
            {"targetMultiplier", targetMultiplier},
            {"_2DTargetX", _2DTargetX},
            {"_2DTargetY", _2DTargetY},
            {"randomEyes", randomEyes},
            {"random2DEyes", random2DEyes},
            {"random2DEyesTime", random2DEyesTime},
            {"randomCompressor", randomCompressor},
            {"blinkable", blinkable},
            {"blinkInterval", blinkInterval},
            {"blinkSpeed", blinkSpeed},
            {"isDebugging", isDebugging},
            {"gizmoSize", gizmoSize},
            {"pxName", pxName},
            {"nxName", nxName},
            {"pyName", pyName},
            {"nyName", nyName},
            {"blinkerName", blinkerName}};
}

namespace headaim {

void RegisterComponents() {
    engine::ComponentRegistry::Register<HeadAimIK>(HeadAimIK::kTypeName);
}

}  // namespace headaim
