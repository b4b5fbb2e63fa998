// DRNormalTool.DownloadTool: the background-download library's facade.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/DownloadTool.h"
#include "platform/lua/LuaBinding.h"

// Publishes the download facade as plain table functions. Scripts set the progress, single-task
// and all-task callbacks through it, start and cancel downloads, and can call the pause, resume
// and destroy handlers themselves.
void DRNormalTool_DownloadToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = DRNormalTool::DownloadTool;
    // Each name has a single signature here, so a call must give the arguments of the facade's
    // function in full.
    StaticLib(state, "DownloadTool")
        .Function<Fn<&T::SetSpeedMode>>("SetSpeedMode")
        .Function<Fn<&T::SetProgressCallback>>("SetProgressCallback")
        .Function<Fn<&T::SetSingleTaskCallback>>("SetSingleTaskCallback")
        .Function<Fn<&T::SetAllTaskCallback>>("SetAllTaskCallback")
        .Function<Fn<&T::Download>>("Download")
        .Function<Fn<&T::CancelDownload>>("CancelDownload")
        .Function<Fn<&T::OnPause>>("OnPause")
        .Function<Fn<&T::OnResume>>("OnResume")
        .Function<Fn<&T::OnDestroy>>("OnDestroy")
        .End();
}
