// DRNormalTool.WebViewTool: the in-game web view; Open's flag and orientation may be left out.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/WebViewTool.h"
#include "platform/lua/LuaBinding.h"

namespace {

using T = DRNormalTool::WebViewTool;

// Publishes the web view and lets a script open it with one, two or three arguments. The adapters
// fill in what is left out and end in the same Open.
void OpenWithFlag(const std::string& url, bool isNeedColseBtn) {
    T::Open(url, isNeedColseBtn, -1);
}
void OpenUrl(const std::string& url) {
    // Open(url) therefore runs as Open(url, true, -1), the same as the two-argument form with its
    // flag set to true.
    T::Open(url, true, -1);
}

}  // namespace

void DRNormalTool_WebViewToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "WebViewTool")
        .Function<Fn<&T::Open>, Fn<&OpenWithFlag>, Fn<&OpenUrl>>("Open")
        .Function<Fn<&T::SetMsgCallback>>("SetMsgCallback")
        .Function<Fn<&T::SetCloseCallback>>("SetCloseCallback")
        .Function<Fn<&T::Call>>("Call")
        .End();
}
