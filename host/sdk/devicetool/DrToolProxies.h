// The two proxies through which the library calls the host directly, on its own threads; each
// report goes to the hub there.
#pragma once

#include "platform/android/Java.h"

namespace DRToolCore {

// com.dr.webview.WebViewMsgCallback: "receiveWebViewMsg"(msg), "webViewClose"().
class DrAndroidWebViewCallback : public android::JavaProxy {
public:
    DrAndroidWebViewCallback();

protected:
    android::JavaValue Invoke(const std::string& method, const android::JavaArgs& args) override;
};

// com.dr.util.impl.ToolsCallback: "startScreenRecordResult"(bool, msg),
// "stopScreenRecordResult"(bool, msg), "requestPermissionResult"(String[], int[]),
// "saveVideoResult"(bool, msg).
class DrAndroidToolsCallback : public android::JavaProxy {
public:
    DrAndroidToolsCallback();

protected:
    android::JavaValue Invoke(const std::string& method, const android::JavaArgs& args) override;
};

}  // namespace DRToolCore
