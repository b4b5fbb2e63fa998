// DRNormalTool.OtherTool: settings screens, links, the API level and the two step runners.
// A step of SeriesAsync and ParallelAsync takes a callback of its own type, which no callback
// row makes from a script function: the glue wraps each script function of the array itself,
// handing it the continuation as a callable System.Action object. An element that is not a
// function raises the argument error (the table's element read).
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/OtherTool.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace {

using T = DRNormalTool::OtherTool;
using Functions = std::vector<std::shared_ptr<engine::LuaFunction>>;

std::vector<T::Step> Steps(const Functions& functions) {
    std::vector<T::Step> steps;
    for (const auto& function : functions) {
        if (!function) {
            throw engine::ArgumentError("a step of the chain is not a function");
        }
        steps.push_back([function](const callbacks::System_Action& next) { function->Call(next); });
    }
    return steps;
}

void SeriesFromScript(const Functions& actions, callbacks::System_Action callback) {
    T::SeriesAsync(Steps(actions), std::move(callback));
}
void SeriesWithoutCallback(const Functions& actions) {
    T::SeriesAsync(Steps(actions), {});
}
void ParallelFromScript(const Functions& actions, callbacks::System_Action callback) {
    T::ParallelAsync(Steps(actions), std::move(callback));
}
void ParallelWithoutCallback(const Functions& actions) {
    T::ParallelAsync(Steps(actions), {});
}

}  // namespace

void DRNormalTool_OtherToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "OtherTool")
        .Function<Fn<&T::OpenAndroidIntent>>("OpenAndroidIntent")
        .Function<Fn<&T::OpenAndroidWriteSettings>>("OpenAndroidWriteSettings")
        .Function<Fn<&T::OpenAndroidExactAlarmSettings>>("OpenAndroidExactAlarmSettings")
        .Function<Fn<&T::GetAndroidBuildVersion>>("GetAndroidBuildVersion")
        .Function<Fn<&T::OpenSystemSetting>>("OpenSystemSetting")
        .Function<Fn<&T::LinkThirdApp>>("LinkThirdApp")
        .Function<Fn<&SeriesFromScript>, Fn<&SeriesWithoutCallback>>("SeriesAsync")
        .Function<Fn<&ParallelFromScript>, Fn<&ParallelWithoutCallback>>("ParallelAsync")
        .Function<Fn<&T::IsSupported>>("IsSupported")
        .End();
}
