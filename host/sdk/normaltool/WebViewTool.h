// The scripts' web view: open and call it through the bridge; its two listeners go into the
// hub only (setting them makes no bridge).
#pragma once

#include <cstdint>
#include <string>

#include "host/sdk/devicetool/DrToolEvent.h"

namespace DRNormalTool {

class WebViewTool {
public:
    WebViewTool() = delete;

    static void Open(const std::string& url, bool isNeedColseBtn, int32_t screenOrientation);
    static void SetMsgCallback(callbacks::System_Action_string msgCallback);
    static void SetCloseCallback(callbacks::System_Action closeCallback);
    static void Call(const std::string& webviewFuncName, const std::string& callbackTag,
                     const std::string& data);
};

}  // namespace DRNormalTool
