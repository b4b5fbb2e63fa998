// DRNormalTool.MediaTool: album saves; the callback of SaveImageWithBytes may be left out.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/MediaTool.h"
#include "platform/lua/LuaBinding.h"

namespace {

// Publishes the album saves, where the image save has two forms under one name. This adapter
// serves the call with bytes alone and hands an empty callback to the same tool function, so both
// forms share one path.
void SaveImageWithoutCallback(const std::vector<uint8_t>& byteArr) {
    DRNormalTool::MediaTool::SaveImageWithBytes(byteArr, {});
}

}  // namespace

void DRNormalTool_MediaToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = DRNormalTool::MediaTool;
    // A function's address carries no default arguments, so the shorter call needs a function of
    // its own in the row.
    StaticLib(state, "MediaTool")
        .Function<Fn<&T::SaveImageWithBytes>, Fn<&SaveImageWithoutCallback>>("SaveImageWithBytes")
        .Function<Fn<&T::SavePhotoToAlbum>>("SavePhotoToAlbum")
        .Function<Fn<&T::SaveVideoToAlbum>>("SaveVideoToAlbum")
        .Function<Fn<&T::DelTempDir>>("DelTempDir")
        .End();
}
