/*
 * Opens Android settings screens through Java calls and runs lists of callback-style steps in
 * series or in parallel. Java answers are checked for their type, and a wrong one becomes a
 * JavaException. Each runner keeps its progress in a shared object that the completion functions
 * hold, so it can outlive the runner's own call. That progress has no lock, so completions must
 * not run on two threads at once.
 */
#include "host/sdk/normaltool/OtherTool.h"

#include <memory>

#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/Java.h"
#include "platform/android/Player.h"
#include "platform/device/DeviceProfile.h"

namespace DRNormalTool {

using callbacks::System_Action;
using DRToolCore::DrToolSDK;

namespace {

template <class T>
T As(const android::JavaValue& value, const char* what) {
    if (const T* typed = std::get_if<T>(&value)) {
        return *typed;
    }
    throw android::JavaException("java.lang.ClassCastException", what);
}

// As accepts a null object pointer, since its type is right; the null check here lets callers use
// the result at once.
std::shared_ptr<android::JavaObject> ObjectOf(const android::JavaValue& value, const char* what) {
    auto object = As<std::shared_ptr<android::JavaObject>>(value, what);
    if (!object) {
        throw android::JavaException("java.lang.NullPointerException", what);
    }
    return object;
}

struct Series {
    std::vector<OtherTool::Step> actions;
    System_Action callback;
    size_t next = 0;
};

// With two steps next goes 0, 1, 2; the call that finds 2 runs the callback and leaves 3, so later
// calls do nothing. A step must continue exactly once: a second call while steps remain starts the
// next one early, and a step that never continues ends the chain without the callback. Steps that
// continue at once nest on the stack.
void Advance(const std::shared_ptr<Series>& series) {
    if (series->next < series->actions.size()) {
        // next moves on before the step runs, because the step may continue before it returns and
        // would otherwise be started again.
        const OtherTool::Step& step = series->actions[series->next++];
        step(System_Action::Base::FromFunctor([series] { Advance(series); }, series.get()));
        return;
    }
    if (series->next++ == series->actions.size() && !series->callback.empty()) {
        series->callback();
    }
}

struct Parallel {
    int64_t outstanding = 0;
    System_Action callback;
};

}  // namespace

int32_t OtherTool::GetAndroidBuildVersion() {
    return As<int32_t>(android::JavaClass(DRToolCore::kBuildVersionClass).GetStatic("SDK_INT"),
                       "SDK_INT");
}

void OtherTool::OpenAndroidIntent(const std::string& name) {
    android::JavaClass player(android::kPlayerClass);
    auto activity = ObjectOf(player.GetStatic(android::kCurrentActivityField), "currentActivity");
    auto intent = android::JavaObject::New(android::kIntentClass, {name});
    const std::string packageName =
        As<std::string>(activity->Call("getPackageName"), "getPackageName");
    android::JavaClass uriClass(android::kUriClass);
    // For a package named com.example.game the data becomes "package:com.example.game", which
    // tells the settings screen which app it is for.
    auto uri = ObjectOf(uriClass.CallStatic("parse", {"package:" + packageName}), "parse");
    intent->Call("setData", {uri});
    activity->Call("startActivity", {intent});
}

void OtherTool::OpenAndroidWriteSettings() {
    OpenAndroidIntent("android.settings.action.MANAGE_WRITE_SETTINGS");
}
void OtherTool::OpenAndroidExactAlarmSettings() {
    OpenAndroidIntent("android.settings.REQUEST_SCHEDULE_EXACT_ALARM");
}
void OtherTool::OpenSystemSetting() {
    DrToolSDK::Instance().JumpSystemSetting();
}
bool OtherTool::LinkThirdApp(const std::string& linkUrl) {
    return DrToolSDK::Instance().linkThirdApp(linkUrl);
}

void OtherTool::SeriesAsync(std::vector<Step> actions, System_Action callback) {
    auto series = std::make_shared<Series>();
    series->actions = std::move(actions);
    series->callback = std::move(callback);
    Advance(series);
}

void OtherTool::ParallelAsync(std::vector<Step> actions, System_Action callback) {
    if (actions.empty()) {
        if (!callback.empty()) {
            callback();
        }
        return;
    }
    auto parallel = std::make_shared<Parallel>();
    // The full count is set before the first step starts; counting up in the loop would let a step
    // that completes at once reach zero and call the callback early.
    parallel->outstanding = static_cast<int64_t>(actions.size());
    parallel->callback = std::move(callback);
    const System_Action done = System_Action::Base::FromFunctor(
        [parallel] {
            // The value before the decrement is compared: with three steps the completions see 3,
            // 2 and 1, and the last calls the callback. A further completion sees 0 and calls
            // nothing.
            if (parallel->outstanding-- == 1 && !parallel->callback.empty()) {
                parallel->callback();
            }
        },
        parallel.get());
    for (const Step& step : actions) {
        step(done);
    }
}

bool OtherTool::IsSupported() {
    const engine::RuntimePlatform platform = engine::DeviceProfile::current().platform;
    return platform == engine::RuntimePlatform::Android ||
           platform == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace DRNormalTool
