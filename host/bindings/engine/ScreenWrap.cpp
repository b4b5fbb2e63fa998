// engine.Screen: the screen's size, density, safe area and orientation with the allowed
// rotations, and the sleep timeout; with the orientation enum and the sleep-timeout constants.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/device/Screen.h"
#include "platform/lua/LuaBinding.h"

using engine::Screen;
using engine::ScreenOrientation;

void engine_ScreenWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The size, density and safe area have getters alone, as they describe the device; the
    // orientation, sleep timeout and rotation flags can be set. The four autorotate flags match
    // the four fixed orientations by name, so a script can allow, for example, both landscape
    // sides and forbid both portrait ones.
    StaticLib(state, "Screen")
        .Property<&Screen::width>("width")
        .Property<&Screen::height>("height")
        .Property<&Screen::dpi>("dpi")
        .Property<&Screen::safeArea>("safeArea")
        .Property<&Screen::orientation, &Screen::set_orientation>("orientation")
        .Property<&Screen::sleepTimeout, &Screen::set_sleepTimeout>("sleepTimeout")
        .Property<&Screen::autorotateToPortrait, &Screen::set_autorotateToPortrait>(
            "autorotateToPortrait")
        .Property<&Screen::autorotateToPortraitUpsideDown,
                  &Screen::set_autorotateToPortraitUpsideDown>("autorotateToPortraitUpsideDown")
        .Property<&Screen::autorotateToLandscapeLeft, &Screen::set_autorotateToLandscapeLeft>(
            "autorotateToLandscapeLeft")
        .Property<&Screen::autorotateToLandscapeRight, &Screen::set_autorotateToLandscapeRight>(
            "autorotateToLandscapeRight")
        .End();
}

void engine_ScreenOrientationWrap::Register(engine::LuaState& state) {
    // Unknown and AutoRotation name no fixed direction, and so have no matching autorotate flag on
    // Screen.
    engine::bind::Enum<ScreenOrientation>(state, "ScreenOrientation")
        .Value<ScreenOrientation::Unknown>("Unknown")
        .Value<ScreenOrientation::Portrait>("Portrait")
        .Value<ScreenOrientation::PortraitUpsideDown>("PortraitUpsideDown")
        .Value<ScreenOrientation::LandscapeLeft>("LandscapeLeft")
        .Value<ScreenOrientation::LandscapeRight>("LandscapeRight")
        .Value<ScreenOrientation::AutoRotation>("AutoRotation")
        .End();
}

// Names for values of Screen.sleepTimeout. They are bound as constants on a static table and not
// as an enum, and Constant takes the name first and the value as an ordinary argument, the reverse
// of Value's order.
void engine_SleepTimeoutWrap::Register(engine::LuaState& state) {
    engine::bind::StaticLib(state, "SleepTimeout")
        .Constant("NeverSleep", engine::SleepTimeout::NeverSleep)
        .Constant("SystemSetting", engine::SleepTimeout::SystemSetting)
        .End();
}
