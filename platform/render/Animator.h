// The animation-state player of a scene object, as a stand-in. It is told to play a state (by
// name hash) on a layer at a normalised time and at a speed and remembers what it was told; it
// holds trigger, integer, float and bool parameters, the humanoid bones of its character by
// number, and the IK goals its object's components set in its IK pass. No clip is sampled: the
// pose of each frame comes from a pose source that the test or tool installs. State and
// parameter names hash with `StringToHash`, the platform's own hash (32-bit FNV-1a of the name's
// bytes, as a signed 32-bit number).
//
// Frame contract (the "AnimationStep" system of the "PreLateUpdate" phase, after the
// components' updates and before their late updates): every enabled animator on an active
// object, in enabling order, runs its pose source; then each runs its IK pass: the goals go back
// to the animated pose (the matching humanoid bone's world position and rotation, weights 0),
// and for each IK layer every enabled component of the object gets OnAnimatorIK(layer), in
// component order. A throwing handler is logged and the pass goes on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string_view>

#include "platform/core/AnimationEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {

class Transform;

// The IK goals of a humanoid.
enum class IKGoal : int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// Humanoid bones by the engine's numbering (the ones named here are those the code reads).
enum class HumanBone : int32_t {
    Hips = 0,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Head = 10,
    LeftHand = 17,
    RightHand = 18,
};
inline constexpr int32_t kHumanBoneCount = 55;

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static void Register();

    Animator();
    ~Animator() override;

    static int32_t StringToHash(std::string_view name);

    // Layer -1: the first layer that has the state. A normalised time of minus infinity keeps
    // the state's current time.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);

    float speed() const { return speed_; }
    void set_speed(float speed) { speed_ = speed; }

    // What the last Play asked for, and how many plays there were.
    struct PlayRequest {
        int32_t stateNameHash = 0;
        int layer = -1;
        float normalizedTime = kKeepTime;
    };
    const PlayRequest& lastPlay() const { return last_play_; }
    int64_t playCount() const { return play_count_; }

    // ---- Parameters. A set makes the parameter when it is not there; a read of a parameter
    // that is not there gives 0 or false. A trigger stays set until ResetTrigger.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t id);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int32_t id, bool value);
    // A trigger reads as its set state.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int32_t id) const;
    void SetInteger(std::string_view name, int32_t value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int32_t id, int32_t value);
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int32_t GetInteger(int32_t id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int32_t id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int32_t id) const;

    // ---- Humanoid bones, assigned in the object's data ("humanBones") or by code; null when
    // the bone is not assigned, out of range or gone.
    Transform* GetBoneTransform(HumanBone bone) const;
    Transform* GetBoneTransform(int32_t bone) const;
    void SetBoneTransform(int32_t bone, Transform* transform);

    // ---- IK goals, as the IK pass leaves them (they keep their values until the next pass).
    // A goal outside the enum raises IndexOutOfRangeError.
    void SetIKPosition(IKGoal goal, const Vector3& position);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotation(IKGoal goal, const Quaternion& rotation);
    void SetIKRotationWeight(IKGoal goal, float weight);
    Vector3 GetIKPosition(IKGoal goal) const;
    float GetIKPositionWeight(IKGoal goal) const;
    Quaternion GetIKRotation(IKGoal goal) const;
    float GetIKRotationWeight(IKGoal goal) const;
    // How many goal values were set during the last IK pass (tests read it).
    int ikWritesInLastPass() const { return ik_writes_last_pass_; }
    // IK layers whose pass calls the handlers (1 unless the object's data says "ikLayers").
    int ikLayerCount() const { return ik_layer_count_; }
    void set_ikLayerCount(int count) { ik_layer_count_ = count < 0 ? 0 : count; }
    int ikPassCount() const { return ik_pass_count_; }

    // ---- The animated pose: the source writes the pose in each frame's animation step.
    using PoseSource = std::function<void(Animator&)>;
    void SetPoseSource(PoseSource source) { pose_source_ = std::move(source); }

    // ---- Animation events: delivered by method name to the components of this object that
    // publish it (AnimationEventMethods); returns how many were called.
    int FireEvent(const AnimationEvent& event);

    // One animation step of every enabled animator (the frame loop's "AnimationStep").
    static void RunAnimationStep();

    // {"speed": number, "ikLayers": integer >= 0, "humanBones": {"<number>": reference}},
    // each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        ParameterType type = ParameterType::Float;
        float floatValue = 0.0f;
        int32_t intValue = 0;
        bool boolValue = false;
    };
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    Goal& GoalAt(IKGoal goal);
    const Goal& GoalAt(IKGoal goal) const;
    void RunIKPass();

    float speed_ = 1.0f;
    PlayRequest last_play_;
    int64_t play_count_ = 0;
    std::map<int32_t, Parameter> parameters_;
    std::array<Handle<Object>, kHumanBoneCount> bones_;
    std::array<Goal, 4> goals_;
    int ik_writes_ = 0;
    int ik_writes_last_pass_ = 0;
    int ik_layer_count_ = 1;
    int ik_pass_count_ = 0;
    PoseSource pose_source_;
};

}  // namespace engine
