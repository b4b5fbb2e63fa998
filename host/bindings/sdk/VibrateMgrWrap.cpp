// VibrateMgr: the scripts choose a form of VibrateOneshot and VibrateWaveform by the count of
// their arguments.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/vibrate/VibrateMgr.h"
#include "platform/lua/LuaBinding.h"

void VibrateMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using V = VibrateMgr;
    using Longs = const std::vector<int64_t>&;
    using Ints = const std::vector<int32_t>&;
    using Floats = const std::vector<float>&;
    // Each cast names one exact signature, since both vibration methods are overloaded. The
    // integer forms take two arguments and the float forms three, so the count alone settles the
    // choice and number types need not be compared.
    constexpr auto oneshotLong = static_cast<void (V::*)(int64_t, int32_t)>(&V::VibrateOneshot);
    constexpr auto oneshotFloat = static_cast<void (V::*)(float, float, float)>(&V::VibrateOneshot);
    constexpr auto waveformLong = static_cast<void (V::*)(Longs, Ints)>(&V::VibrateWaveform);
    constexpr auto waveformFloat =
        static_cast<void (V::*)(Floats, Floats, Floats)>(&V::VibrateWaveform);
    // Scripts can construct a manager through New as well as read the one behind Instance, which
    // has a getter and no setter.
    Class<V>(state, "VibrateMgr")
        .Function<Fn<&V::IsSupport>>("IsSupport")
        .Function<Fn<&V::Cancel>>("Cancel")
        .Function<Fn<oneshotLong>, Fn<oneshotFloat>>("VibrateOneshot")
        .Function<Fn<waveformLong>, Fn<waveformFloat>>("VibrateWaveform")
        .New<Ctor<>>()
        .ToString()
        .Property<&V::Instance>("Instance")
        .End();
}
