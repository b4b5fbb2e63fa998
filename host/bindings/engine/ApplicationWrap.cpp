// engine.Application: the running program. Quit ends the frame loop after the current frame,
// which is how the program stops; the platform and the application folders come from the device
// profile; with the platform and thread-priority enums.
#include <string>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/ApplicationSettings.h"
#include "platform/core/FrameLoop.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::DeviceProfile;
using engine::RuntimePlatform;

// Asks the current device profile on each call and stores nothing, so a change of profile shows at
// the next read.
RuntimePlatform Platform() {
    return DeviceProfile::current().platform;
}

// Only the two values named here count as mobile; WindowsEditor, for one, gives false. A further
// mobile platform would have to be added to this test.
bool IsMobilePlatform() {
    const RuntimePlatform platform = Platform();
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

// No copy is made here: the reference is to the string in the current profile and holds only while
// that string stays in place. The two path readers below work the same way.
const std::string& PersistentDataPath() {
    return DeviceProfile::current().persistentDataPath;
}

const std::string& StreamingAssetsPath() {
    return DeviceProfile::current().streamingAssetsPath;
}

const std::string& DataPath() {
    return DeviceProfile::current().dataPath;
}

}  // namespace

void engine_ApplicationWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::ApplicationSettings;
    // A static library has no instance, so its functions take no self. The platform and path
    // entries have a getter alone and are read-only; targetFrameRate and backgroundLoadingPriority
    // also name a setter, so a script can assign them.
    StaticLib(state, "Application")
        .Function<Fn<&engine::FrameLoop::Quit>>("Quit")
        .Property<&Platform>("platform")
        .Property<&IsMobilePlatform>("isMobilePlatform")
        .Property<&PersistentDataPath>("persistentDataPath")
        .Property<&StreamingAssetsPath>("streamingAssetsPath")
        .Property<&DataPath>("dataPath")
        .Property<&ApplicationSettings::targetFrameRate, &ApplicationSettings::set_targetFrameRate>(
            "targetFrameRate")
        .Property<&ApplicationSettings::backgroundLoadingPriority,
                  &ApplicationSettings::set_backgroundLoadingPriority>("backgroundLoadingPriority")
        .End();
}

void engine_RuntimePlatformWrap::Register(engine::LuaState& state) {
    // The list is written by hand, and each string is separate from its enumerator: one left out
    // has no name for scripts here, and a misspelt string still compiles.
    engine::bind::Enum<RuntimePlatform>(state, "RuntimePlatform")
        .Value<RuntimePlatform::OSXEditor>("OSXEditor")
        .Value<RuntimePlatform::OSXPlayer>("OSXPlayer")
        .Value<RuntimePlatform::WindowsPlayer>("WindowsPlayer")
        .Value<RuntimePlatform::WindowsEditor>("WindowsEditor")
        .Value<RuntimePlatform::IPhonePlayer>("IPhonePlayer")
        .Value<RuntimePlatform::Android>("Android")
        .Value<RuntimePlatform::LinuxPlayer>("LinuxPlayer")
        .Value<RuntimePlatform::LinuxEditor>("LinuxEditor")
        .End();
}

void engine_ThreadPriorityWrap::Register(engine::LuaState& state) {
    using engine::ThreadPriority;
    engine::bind::Enum<ThreadPriority>(state, "ThreadPriority")
        .Value<ThreadPriority::Low>("Low")
        .Value<ThreadPriority::BelowNormal>("BelowNormal")
        .Value<ThreadPriority::Normal>("Normal")
        .Value<ThreadPriority::High>("High")
        .End();
}
