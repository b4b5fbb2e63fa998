/*
 * Keeps the state scripts give an animator and runs the per-frame pose and IK work. Enabling puts
 * an animator on a list shared by the whole class; RunAnimationStep walks that list, first calling
 * the pose sources and then RunIKPass, which resets the goals from the bones and lets the object's
 * components overwrite them. Play requests and parameters are only stored and read back; they do
 * not influence the step. Speed, IK layer count and bones are what LoadFields and SaveFields
 * exchange with JSON.
 */
#include "platform/render/Animator.h"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/AnimationEventMethods.h"
#include "platform/core/AnimationStep.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// Enabled animators in enabling order.
std::vector<std::weak_ptr<Object>>& Enabled() {
    static std::vector<std::weak_ptr<Object>> enabled;
    return enabled;
}

// The humanoid bone whose pose a goal starts from in each IK pass.
constexpr HumanBone kGoalBones[] = {HumanBone::LeftFoot, HumanBone::RightFoot, HumanBone::LeftHand,
                                    HumanBone::RightHand};

// Call this only inside a catch block: the bare throw raises the current exception again to learn
// its type, and without one the program terminates.
void LogHandlerFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Exception("an IK handler threw an unknown exception");
    }
}

}  // namespace

void Animator::Register() {
    ComponentRegistry::Register<Animator>(kTypeName);
}

// Each construction installs the same static function, so repeating it changes nothing.
Animator::Animator() {
    AnimationStep::SetRunner(&Animator::RunAnimationStep);
}

Animator::~Animator() = default;

// Unsigned arithmetic wraps by definition, and reading bytes as unsigned char keeps those above
// 127 from being sign-extended. Example: "a" gives 0xE40C292C, returned as -468965076.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// Only the latest request is kept, but repeated plays of one state still raise the count, which
// lets a reader tell them apart.
void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
    last_play_ = PlayRequest{stateNameHash, layer, normalizedTime};
    ++play_count_;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

// ---- Parameters ------------------------------------------------------------------------------

void Animator::SetTrigger(int32_t id) {
    Parameter& p = parameters_[id];
    p.type = ParameterType::Trigger;
    p.boolValue = true;
}

void Animator::ResetTrigger(int32_t id) {
    Parameter& p = parameters_[id];
    p.type = ParameterType::Trigger;
    p.boolValue = false;
}

void Animator::SetBool(int32_t id, bool value) {
    Parameter& p = parameters_[id];
    p.type = ParameterType::Bool;
    p.boolValue = value;
}

// Uses find, because operator[] would create the parameter, which a const read must not do.
bool Animator::GetBool(int32_t id) const {
    auto it = parameters_.find(id);
    return it != parameters_.end() && it->second.boolValue;
}

void Animator::SetInteger(int32_t id, int32_t value) {
    Parameter& p = parameters_[id];
    p.type = ParameterType::Int;
    p.intValue = value;
}

int32_t Animator::GetInteger(int32_t id) const {
    auto it = parameters_.find(id);
    return it != parameters_.end() ? it->second.intValue : 0;
}

void Animator::SetFloat(int32_t id, float value) {
    Parameter& p = parameters_[id];
    p.type = ParameterType::Float;
    p.floatValue = value;
}

float Animator::GetFloat(int32_t id) const {
    auto it = parameters_.find(id);
    return it != parameters_.end() ? it->second.floatValue : 0.0f;
}

// ---- Bones -----------------------------------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    return GetBoneTransform(static_cast<int32_t>(bone));
}

Transform* Animator::GetBoneTransform(int32_t bone) const {
    if (bone < 0 || bone >= kHumanBoneCount) {
        return nullptr;
    }
    return dynamic_cast<Transform*>(bones_[static_cast<size_t>(bone)].get());
}

// Unlike the getter, which answers null for a bad number, this throws, so a wrong assignment does
// not go unnoticed.
void Animator::SetBoneTransform(int32_t bone, Transform* transform) {
    if (bone < 0 || bone >= kHumanBoneCount) {
        throw IndexOutOfRangeError();
    }
    bones_[static_cast<size_t>(bone)] = HandleOf<Object>(transform);
}

// ---- IK goals --------------------------------------------------------------------------------

Animator::Goal& Animator::GoalAt(IKGoal goal) {
    const auto index = static_cast<int32_t>(goal);
    if (index < 0 || index >= static_cast<int32_t>(goals_.size())) {
        throw IndexOutOfRangeError();
    }
    return goals_[static_cast<size_t>(index)];
}

// Casting const away is harmless here, as the other overload only checks the index and returns a
// reference.
const Animator::Goal& Animator::GoalAt(IKGoal goal) const {
    return const_cast<Animator*>(this)->GoalAt(goal);
}

// GoalAt throws before the counter moves, so a rejected goal is not counted. The setters store
// weights as given, without clamping.
void Animator::SetIKPosition(IKGoal goal, const Vector3& position) {
    GoalAt(goal).position = position;
    ++ik_writes_;
}

void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
    GoalAt(goal).positionWeight = weight;
    ++ik_writes_;
}

void Animator::SetIKRotation(IKGoal goal, const Quaternion& rotation) {
    GoalAt(goal).rotation = rotation;
    ++ik_writes_;
}

void Animator::SetIKRotationWeight(IKGoal goal, float weight) {
    GoalAt(goal).rotationWeight = weight;
    ++ik_writes_;
}

Vector3 Animator::GetIKPosition(IKGoal goal) const {
    return GoalAt(goal).position;
}

float Animator::GetIKPositionWeight(IKGoal goal) const {
    return GoalAt(goal).positionWeight;
}

Quaternion Animator::GetIKRotation(IKGoal goal) const {
    return GoalAt(goal).rotation;
}

float Animator::GetIKRotationWeight(IKGoal goal) const {
    return GoalAt(goal).rotationWeight;
}

// ---- The animation step ----------------------------------------------------------------------

int Animator::FireEvent(const AnimationEvent& event) {
    SceneObject* object = sceneObject();
    return object != nullptr ? AnimationEventMethods::Deliver(*object, event) : 0;
}

void Animator::OnEnable() {
    Enabled().push_back(weak_from_this());
}

// Drops this animator and, in the same pass, entries whose object is already gone.
void Animator::OnDisable() {
    std::erase_if(Enabled(), [this](const std::weak_ptr<Object>& entry) {
        auto locked = entry.lock();
        return !locked || locked.get() == this;
    });
}

// Each goal first returns to defaults, so weights from the previous pass vanish even where no bone
// is assigned. The reset happens once, before the layers, so a later layer sees what an earlier
// one wrote.
void Animator::RunIKPass() {
    for (size_t i = 0; i < goals_.size(); ++i) {
        Goal& goal = goals_[i];
        goal = Goal{};
        if (Transform* bone = GetBoneTransform(kGoalBones[i])) {
            goal.position = bone->position();
            goal.rotation = bone->rotation();
        }
    }
    // Goals set between passes are discarded from the count here; only writes made by the handlers
    // below reach ik_writes_last_pass_.
    ik_writes_ = 0;
    ++ik_pass_count_;
    SceneObject* object = sceneObject();
    for (int layer = 0; layer < ik_layer_count_ && object != nullptr; ++layer) {
        // A handler may add or destroy components: walk a copy.
        const std::vector<std::shared_ptr<Component>> components = object->components();
        for (const auto& component : components) {
            // Tested right before the call, since an earlier handler in this walk may have
            // destroyed or disabled the component. The shared pointers in the copy keep its memory
            // valid.
            if (!component || component->IsDestroyed() || !component->isActiveAndEnabled()) {
                continue;
            }
            try {
                component->OnAnimatorIK(layer);
            } catch (...) {
                LogHandlerFailure();
            }
        }
        // Fetched again because a handler may have detached or destroyed the object; null ends the
        // loop.
        object = sceneObject();
    }
    ik_writes_last_pass_ = ik_writes_;
}

void Animator::RunAnimationStep() {
    std::erase_if(Enabled(), [](const std::weak_ptr<Object>& entry) { return entry.expired(); });
    // Strong references keep the animators alive while outside code runs and the enabled list
    // changes. One enabled during the step waits for the next.
    std::vector<std::shared_ptr<Animator>> animators;
    for (const auto& entry : Enabled()) {
        if (auto locked = std::dynamic_pointer_cast<Animator>(entry.lock())) {
            animators.push_back(std::move(locked));
        }
    }
    auto running = [](const Animator& a) { return !a.IsDestroyed() && a.isActiveAndEnabled(); };
    for (const auto& animator : animators) {
        if (running(*animator) && animator->pose_source_) {
            // The source is called through a copy, since it may replace itself with SetPoseSource
            // while running.
            const PoseSource source = animator->pose_source_;
            try {
                source(*animator);
            } catch (...) {
                LogHandlerFailure();
            }
        }
    }
    // A second loop, so that IK handlers find the pose sources of the other animators already run.
    // The running test is repeated because a source may have disabled or destroyed an animator.
    for (const auto& animator : animators) {
        if (running(*animator)) {
            animator->RunIKPass();
        }
    }
}

// ---- Fields ----------------------------------------------------------------------------------

void Animator::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError("Animator fields must be a JSON object");
    }
    if (auto it = fields.find("speed"); it != fields.end()) {
        std::optional<float> speed =
            it->is_number() ? FiniteFloat(it->get<double>()) : std::nullopt;
        if (!speed) {
            throw ArgumentError("field \"speed\" must be a finite number");
        }
        speed_ = *speed;
    }
    if (auto it = fields.find("ikLayers"); it != fields.end()) {
        // The range is checked on the 64-bit value, before the narrowing cast could change it.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 64) {
            throw ArgumentError("field \"ikLayers\" must be an integer from 0 to 64");
        }
        ik_layer_count_ = static_cast<int>(it->get<int64_t>());
    }
    if (auto it = fields.find("humanBones"); it != fields.end()) {
        if (!it->is_object()) {
            throw ArgumentError("field \"humanBones\" must be an object of bone numbers");
        }
        for (const auto& [key, value] : it->items()) {
            int bone = -1;
            try {
                size_t used = 0;
                bone = std::stoi(key, &used);
                // stoi stops at the first character that is not a digit: "5x" yields 5 with used
                // 1, and the length comparison turns it into -1. Text without a number, or one too
                // large for int, throws and ends as -1 too.
                if (used != key.size()) {
                    bone = -1;
                }
            } catch (const std::exception&) {
                bone = -1;
            }
            if (bone < 0 || bone >= kHumanBoneCount) {
                throw ArgumentError("humanBones: \"" + key + "\" is not a bone number");
            }
            // A resolved reference arrives as {"instanceID": id}.
            const auto id = value.is_object() ? value.find("instanceID") : value.end();
            // The object test comes first, so id is examined only when it came from a real lookup.
            if (!value.is_object() || id == value.end() || !id->is_number_integer() ||
                id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX) {
                throw ArgumentError("humanBones: bone " + key + " must be an object reference");
            }
            auto found = Object::FindByInstanceID(static_cast<int32_t>(id->get<int64_t>()));
            auto* transform = dynamic_cast<Transform*>(found.get());
            // A reference may name a scene object instead of its transform; that object's
            // transform is then used. An id that leads to neither is not an error and leaves
            // transform null.
            if (transform == nullptr) {
                if (auto* object = dynamic_cast<SceneObject*>(found.get())) {
                    transform = object->transform();
                }
            }
            bones_[static_cast<size_t>(bone)] = HandleOf<Object>(transform);
        }
    }
}

// Writes bones in the shape LoadFields reads, keyed by number as text. Bones unassigned or gone
// are left out, and without any the "humanBones" key is omitted. Parameters, goals and play
// requests are not saved.
nlohmann::json Animator::SaveFields() const {
    nlohmann::json fields = {{"speed", speed_}, {"ikLayers", ik_layer_count_}};
    nlohmann::json bones = nlohmann::json::object();
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (Object* bone = bones_[i].get()) {
            bones[std::to_string(i)] = {{"instanceID", bone->GetInstanceID()}};
        }
    }
    if (!bones.empty()) {
        fields["humanBones"] = std::move(bones);
    }
    return fields;
}

}  // namespace engine
