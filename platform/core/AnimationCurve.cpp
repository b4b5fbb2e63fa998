/*
 * Evaluates a curve through timed keys and converts it to and from JSON. The keys stay sorted by
 * time with no time twice, which set_keys and AddKey ensure and the binary searches rely on.
 * Evaluate answers for zero or one key itself; otherwise WrapTime brings the time into the key
 * range and Segment interpolates between the two keys around it.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// The remainder of x by a positive period, in [0, period).
double PositiveMod(double x, double period) {
    // fmod keeps the sign of x: -1 with period 4 gives -1, which is lifted to 3 below.
    double r = std::fmod(x, period);
    if (r < 0.0) {
        r += period;
    }
    // Adding the period to a tiny negative remainder can round to the period itself, which must
    // come out as 0.
    return r >= period ? 0.0 : r;
}

float ReadNumber(const nlohmann::json& value, const char* what) {
    if (!value.is_number()) {
        throw ArgumentError(std::string("curve ") + what + " must be a number");
    }
    if (auto number = FiniteFloat(value.get<double>())) {
        return *number;
    }
    throw ArgumentError(std::string("curve ") + what + " is out of range");
}

// A tangent that is not finite (a step) is written as null.
float ReadTangent(const nlohmann::json& value) {
    // Infinity stands for any step tangent, since Segment asks only whether a tangent is finite.
    return value.is_null() ? std::numeric_limits<float>::infinity()
                           : ReadNumber(value, "key tangent");
}
nlohmann::json TangentJson(float tangent) {
    return std::isfinite(tangent) ? nlohmann::json(tangent) : nlohmann::json(nullptr);
}

CurveWrapMode ReadWrap(const nlohmann::json& field, const char* key) {
    auto it = field.find(key);
    if (it == field.end()) {
        return CurveWrapMode::Clamp;
    }
    // The range is checked before the cast to the enum. A value written as 2.0 is refused too, as
    // it is not an integer in JSON terms here.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2) {
        throw ArgumentError(std::string("curve ") + key + " must be 0, 1 or 2");
    }
    return static_cast<CurveWrapMode>(it->get<int>());
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    set_keys(std::move(keys));
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    // The sort is stable and unique keeps the first of equals, so of several keys at one time the
    // one given first survives.
    std::stable_sort(keys.begin(), keys.end(), &EarlierKey);
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, &EarlierKey);
    // A taken time leaves the curve unchanged and answers -1; otherwise the result is the new
    // key's index, and later keys move up by one.
    if (at != keys_.end() && at->time == key.time) {
        return -1;
    }
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        throw IndexOutOfRangeError();
    }
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::WrapTime(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    if (time >= first && time <= last) {
        return time;
    }
    const CurveWrapMode mode = time < first ? preWrapMode : postWrapMode;
    const double span = static_cast<double>(last) - first;
    // An infinite time also ends at the nearer end key in every mode, because it has no remainder.
    if (mode == CurveWrapMode::Clamp || !(span > 0.0) || !std::isfinite(time)) {
        return std::clamp(time, first, last);
    }
    const double offset = static_cast<double>(time) - first;
    if (mode == CurveWrapMode::Loop) {
        // With keys from 1 to 5, time 6 has offset 5, remainder 1, and becomes 2; time 0 has
        // offset -1, remainder 3, and becomes 4.
        return static_cast<float>(first + PositiveMod(offset, span));
    }
    // The remaining mode runs forth and back, so its period is twice the span. With keys from 1 to
    // 5, time 6 has offset 5, past the span of 4, and is mirrored to 8 - 5 = 3, giving time 4.
    const double u = PositiveMod(offset, 2.0 * span);
    return static_cast<float>(first + (u > span ? 2.0 * span - u : u));
}

float AnimationCurve::Segment(float time) const {
    // The first key whose time lies after `time`; the segment runs from the key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0.0f), &EarlierKey);
    if (next == keys_.begin()) {
        return keys_.front().value;
    }
    if (next == keys_.end()) {
        return keys_.back().value;
    }
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // A step on either side of the segment holds the earlier key's value until the next key's time
    // is reached.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) {
        return a.value;
    }
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite weights for the two values and two tangents. Tangents are slopes per unit of
    // time, hence the factor dt. From (0, 0) to (2, 4) with outTangent 2 and inTangent 0, time 1
    // gives s 0.5 and 0.125 * 2 * 2 + 0.5 * 4 = 2.5.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (keys_.size() == 1) {
        return keys_.front().value;
    }
    return Segment(WrapTime(time));
}

std::shared_ptr<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& field) {
    if (!field.is_object()) {
        throw ArgumentError("a curve must be a JSON object");
    }
    auto curve = std::make_shared<AnimationCurve>();
    if (auto it = field.find("keys"); it != field.end()) {
        if (!it->is_array()) {
            throw ArgumentError("curve keys must be an array");
        }
        std::vector<Keyframe> keys;
        keys.reserve(it->size());
        for (const auto& entry : *it) {
            if (!entry.is_array() || entry.size() != 4) {
                throw ArgumentError("a curve key must be [time, value, inTangent, outTangent]");
            }
            keys.emplace_back(ReadNumber(entry[0], "key time"), ReadNumber(entry[1], "key value"),
                              ReadTangent(entry[2]), ReadTangent(entry[3]));
        }
        // Goes through set_keys, so keys may stand in the JSON in any order; without a "keys"
        // entry the curve stays empty and evaluates to 0.
        curve->set_keys(std::move(keys));
    }
    curve->preWrapMode = ReadWrap(field, "preWrapMode");
    curve->postWrapMode = ReadWrap(field, "postWrapMode");
    return curve;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& key : keys_) {
        // The order of the four values must match what FromJson reads.
        keys.push_back(
            {key.time, key.value, TangentJson(key.inTangent), TangentJson(key.outTangent)});
    }
    return {{"keys", std::move(keys)},
            {"preWrapMode", static_cast<int>(preWrapMode)},
            {"postWrapMode", static_cast<int>(postWrapMode)}};
}

}  // namespace engine
