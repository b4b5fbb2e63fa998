// engine.KeyCode: the key codes the input's key queries take, with the engine's values.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/device/KeyCode.h"
#include "platform/lua/LuaBinding.h"

void engine_KeyCodeWrap::Register(engine::LuaState& state) {
    using K = engine::KeyCode;
    // clang-format off
    engine::bind::Enum<K>(state, "KeyCode")
        .Value<K::None>("None").Value<K::Backspace>("Backspace").Value<K::Tab>("Tab")
        .Value<K::Return>("Return").Value<K::Escape>("Escape").Value<K::Space>("Space")
        .Value<K::Alpha0>("Alpha0").Value<K::Alpha1>("Alpha1").Value<K::Alpha2>("Alpha2")
        .Value<K::Alpha3>("Alpha3").Value<K::Alpha4>("Alpha4").Value<K::Alpha5>("Alpha5")
        .Value<K::Alpha6>("Alpha6").Value<K::Alpha7>("Alpha7").Value<K::Alpha8>("Alpha8")
        .Value<K::Alpha9>("Alpha9")
        .Value<K::A>("A").Value<K::B>("B").Value<K::C>("C").Value<K::D>("D").Value<K::E>("E")
        .Value<K::F>("F").Value<K::G>("G").Value<K::H>("H").Value<K::I>("I").Value<K::J>("J")
        .Value<K::K>("K").Value<K::L>("L").Value<K::M>("M").Value<K::N>("N").Value<K::O>("O")
        .Value<K::P>("P").Value<K::Q>("Q").Value<K::R>("R").Value<K::S>("S").Value<K::T>("T")
        .Value<K::U>("U").Value<K::V>("V").Value<K::W>("W").Value<K::X>("X").Value<K::Y>("Y")
        .Value<K::Z>("Z")
        .Value<K::Delete>("Delete").Value<K::UpArrow>("UpArrow").Value<K::DownArrow>("DownArrow")
        .Value<K::RightArrow>("RightArrow").Value<K::LeftArrow>("LeftArrow")
        .Value<K::F1>("F1").Value<K::F2>("F2").Value<K::F3>("F3").Value<K::F4>("F4")
        .Value<K::F5>("F5").Value<K::F6>("F6").Value<K::F7>("F7").Value<K::F8>("F8")
        .Value<K::F9>("F9").Value<K::F10>("F10").Value<K::F11>("F11").Value<K::F12>("F12")
        .Value<K::RightShift>("RightShift").Value<K::LeftShift>("LeftShift")
        .Value<K::RightControl>("RightControl").Value<K::LeftControl>("LeftControl")
        .Value<K::Menu>("Menu")
        .Value<K::Mouse0>("Mouse0").Value<K::Mouse1>("Mouse1").Value<K::Mouse2>("Mouse2")
        .Value<K::Mouse3>("Mouse3").Value<K::Mouse4>("Mouse4").Value<K::Mouse5>("Mouse5")
        .Value<K::Mouse6>("Mouse6")
        .Value<K::JoystickButton0>("JoystickButton0").Value<K::JoystickButton1>("JoystickButton1")
        .Value<K::JoystickButton2>("JoystickButton2").Value<K::JoystickButton3>("JoystickButton3")
        .Value<K::JoystickButton4>("JoystickButton4").Value<K::JoystickButton5>("JoystickButton5")
        .Value<K::JoystickButton6>("JoystickButton6").Value<K::JoystickButton7>("JoystickButton7")
        .Value<K::JoystickButton8>("JoystickButton8").Value<K::JoystickButton9>("JoystickButton9")
        .Value<K::JoystickButton10>("JoystickButton10")
        .Value<K::JoystickButton11>("JoystickButton11")
        .Value<K::JoystickButton12>("JoystickButton12")
        .Value<K::JoystickButton13>("JoystickButton13")
        .Value<K::JoystickButton14>("JoystickButton14")
        .Value<K::JoystickButton15>("JoystickButton15")
        .Value<K::JoystickButton16>("JoystickButton16")
        .Value<K::JoystickButton17>("JoystickButton17")
        .Value<K::JoystickButton18>("JoystickButton18")
        .Value<K::JoystickButton19>("JoystickButton19")
        .End();
    // clang-format on
}
