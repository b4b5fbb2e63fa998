// DRNormalTool.RecordTool: screen recording, its files and its permissions.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/RecordTool.h"
#include "platform/lua/LuaBinding.h"

// Publishes screen recording to scripts: the file path, start and stop, the running test and the
// permission calls.
void DRNormalTool_RecordToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = DRNormalTool::RecordTool;
    using Start = DRToolCore::StartScreenRecordDelegate;
    // StartRecording is overloaded, so its bare address is ambiguous as a template argument; the
    // cast picks the form with a delegate and one string.
    constexpr auto startShort =
        static_cast<void (*)(Start, const std::string&)>(&T::StartRecording);
    // The long form adds four int32_t values, which makes six arguments against the short form's
    // two.
    constexpr auto startLong =
        static_cast<void (*)(Start, const std::string&, int32_t, int32_t, int32_t, int32_t)>(
            &T::StartRecording);
    StaticLib(state, "RecordTool")
        .Function<Fn<&T::GenRecordFilePath>>("GenRecordFilePath")
        .Function<Fn<&T::DelTempDir>>("DelTempDir")
        .Function<Fn<&T::IsRecording>>("IsRecording")
        .Function<Fn<startShort>, Fn<startLong>>("StartRecording")
        .Function<Fn<&T::StopRecording>>("StopRecording")
        .Function<Fn<&T::CheckRecordPermission>>("CheckRecordPermission")
        .Function<Fn<&T::RequestRecordPermission>>("RequestRecordPermission")
        .End();
}
