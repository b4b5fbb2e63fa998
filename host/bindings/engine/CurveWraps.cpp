// engine.AnimationCurve: New() or New(keys), its keys, length, Evaluate, AddKey (a key, or a
// time and a value) and RemoveKey (an index that names no key is a script error).
// engine.Keyframe: New() | New(time, value) | New(time, value, inTangent, outTangent) and its
// four numbers.
#include "host/bindings/engine/CurveWraps.h"

#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

std::vector<Keyframe> Keys(const AnimationCurve& curve) {
    return curve.keys();
}
void SetKeys(AnimationCurve& curve, std::vector<Keyframe> keys) {
    curve.set_keys(std::move(keys));
}
int AddKeyframe(AnimationCurve& curve, Keyframe key) {
    return curve.AddKey(key);
}
int AddPoint(AnimationCurve& curve, float time, float value) {
    return curve.AddKey(time, value);
}

}  // namespace

void engine_AnimationCurveWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<AnimationCurve>(state, "AnimationCurve")
        .Function<Fn<&AnimationCurve::Evaluate>>("Evaluate")
        .Function<SelfFn<&AddKeyframe>, SelfFn<&AddPoint>>("AddKey")
        .Function<Fn<&AnimationCurve::RemoveKey>>("RemoveKey")
        .New<Ctor<>, Ctor<std::vector<Keyframe>>>()
        .ToString()
        .Property<&Keys, &SetKeys>("keys")
        .Property<&AnimationCurve::length>("length")
        .End();
}

void engine_KeyframeWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Keyframe>(state, "Keyframe")
        .New<Ctor<>, Ctor<float, float>, Ctor<float, float, float, float>>()
        .ToString()
        .Field<&Keyframe::time>("time")
        .Field<&Keyframe::value>("value")
        .Field<&Keyframe::inTangent>("inTangent")
        .Field<&Keyframe::outTangent>("outTangent")
        .End();
}
