// The post-processing settings base and its parameter types: the override state on every
// parameter, the value and the limits on the typed ones.
#include "host/bindings/render/RenderWraps.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/VolumeParameters.h"

namespace {

using engine::BoolParameter;
using engine::ClampedFloatParameter;
using engine::MinFloatParameter;
using engine::VolumeParameter;

}  // namespace

// Publishes the settings base and four parameter tables to scripts. What the parameters share, the
// override state, is bound once on the VolumeParameter table; each typed table names that type as
// its base and adds only its own value and limits. Each Register fills one table through a chain
// of rows that End finishes.
void engine_VolumeComponentWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using V = engine::VolumeComponent;
    Class<V, engine::Object>(state, "VolumeComponent")
        .Function<Fn<&V::SetAllOverridesTo>>("SetAllOverridesTo")
        .Eq()
        .ToString()
        .Field<&V::active>("active")
        .End();
}

void engine_VolumeParameterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The override state goes through a getter and a setter, not through a plain field as active
    // does above. No constructor row is given here or on the typed tables.
    Class<VolumeParameter>(state, "VolumeParameter")
        .ToString()
        .Property<&VolumeParameter::overrideState, &VolumeParameter::set_overrideState>(
            "overrideState")
        .End();
}

void engine_BoolParameterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<BoolParameter, VolumeParameter>(state, "BoolParameter")
        .ToString()
        .Property<&BoolParameter::value, &BoolParameter::set_value>("value")
        .End();
}

void engine_MinFloatParameterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // min is given a getter and no setter, so the row offers the limit for reading only, while
    // value has both.
    Class<MinFloatParameter, VolumeParameter>(state, "MinFloatParameter")
        .ToString()
        .Property<&MinFloatParameter::value, &MinFloatParameter::set_value>("value")
        .Property<&MinFloatParameter::min>("min")
        .End();
}

void engine_ClampedFloatParameterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Carries both ends of the range, where MinFloatParameter has the lower one only.
    Class<ClampedFloatParameter, VolumeParameter>(state, "ClampedFloatParameter")
        .ToString()
        .Property<&ClampedFloatParameter::value, &ClampedFloatParameter::set_value>("value")
        .Property<&ClampedFloatParameter::min>("min")
        .Property<&ClampedFloatParameter::max>("max")
        .End();
}
