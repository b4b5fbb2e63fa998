/*
 * Turns Android text messages into a multi-window flag and script calls: ReceiveTextMessage picks
 * the handler by name, which sets the flag before forwarding the text, so scripts already meet the
 * new state.
 */
#include "host/sdk/AndroidSupportListener.h"

#include "host/sdk/account/SdkHost.h"
#include "platform/core/Log.h"

void AndroidSupportListener::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    }
}

void AndroidSupportListener::OnDestroy() {
    // A later duplicate was never registered, so destroying it leaves the first instance
    // reachable.
    if (_instance == this) {
        _instance = nullptr;
    }
}

bool AndroidSupportListener::ReceiveTextMessage(std::string_view method, const std::string& text) {
    if (method == "EnterMultiWindow" || method == "OnPause") {
        EnterMultiWindow(text);
        return true;
    }
    if (method == "ExitMultiWindow" || method == "onResume") {
        ExitMultiWindow(text);
        return true;
    }
    // Unknown names, including ones differing only in case, change nothing.
    return false;
}

void AndroidSupportListener::EnterMultiWindow(const std::string& text) {
    engine::Log::Info("EnterMultiWindow......................");
    inMutilWindow = true;
    sdk_account::CallScript("EnterMultiWindow", {text});
}

void AndroidSupportListener::ExitMultiWindow(const std::string& text) {
    engine::Log::Info("ExitMultiWindow......................");
    inMutilWindow = false;
    sdk_account::CallScript("ExitMultiWindow", {text});
}
