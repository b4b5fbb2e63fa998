// Keyframed float curves: keys of time, value and in and out tangents, evaluated by the cubic
// Hermite form between neighbouring keys, with a wrap mode before the first and after the last
// key. Curves are reference objects (scripts and components share one curve).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    Keyframe() = default;
    Keyframe(float time, float value) : time(time), value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

// What a curve does outside its keys' time range.
enum class CurveWrapMode : int {
    Clamp = 0,     // the first or last key's value
    Loop = 1,      // the key range repeats
    PingPong = 2,  // the key range runs forth and back
};

class AnimationCurve : public std::enable_shared_from_this<AnimationCurve> {
public:
    AnimationCurve() = default;
    // The keys sorted by time; of keys with equal times the first one stays.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    // Inserts the key in time order and returns its index; -1 (nothing added) when a key with
    // that time exists already.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // IndexOutOfRangeError for an index that names no key.
    void RemoveKey(int index);

    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

    // 0 without keys, the key's value everywhere with one. Between two keys the Hermite form
    // of their values and of the first one's out and the second one's in tangent; a tangent
    // that is not finite holds the first key's value up to the second key (a step).
    float Evaluate(float time) const;

    // Template field form: {"keys": [[time, value, inTangent, outTangent], ...],
    // "preWrapMode": 0..2, "postWrapMode": 0..2}; every key may be left out; a null tangent
    // is a step. Bad input throws
    // ArgumentError naming what is wrong.
    static std::shared_ptr<AnimationCurve> FromJson(const nlohmann::json& field);
    nlohmann::json ToJson() const;

private:
    float Segment(float time) const;
    float WrapTime(float time) const;

    std::vector<Keyframe> keys_;
};

}  // namespace engine
