/*
 * Passes web view calls straight to the SDK bridge and keeps the two listeners in DrToolEvent
 * slots. Open takes no callback, so listeners that must catch the first message or an early close
 * have to be set before it.
 */
#include "host/sdk/normaltool/WebViewTool.h"

#include "host/sdk/devicetool/DrToolSDK.h"

namespace DRNormalTool {

using DRToolCore::DrToolEvent;
using DRToolCore::DrToolSDK;

void WebViewTool::Open(const std::string& url, bool isNeedColseBtn, int32_t screenOrientation) {
    DrToolSDK::Instance().openWebView(url, isNeedColseBtn, screenOrientation);
}
void WebViewTool::SetMsgCallback(callbacks::System_Action_string msgCallback) {
    DrToolEvent::Instance().WebViewMsgEvent.Set(std::move(msgCallback));
}
void WebViewTool::SetCloseCallback(callbacks::System_Action closeCallback) {
    DrToolEvent::Instance().WebViewCloseEvent.Set(std::move(closeCallback));
}
void WebViewTool::Call(const std::string& webviewFuncName, const std::string& callbackTag,
                       const std::string& data) {
    DrToolSDK::Instance().callWebView(webviewFuncName, callbackTag, data);
}

}  // namespace DRNormalTool
