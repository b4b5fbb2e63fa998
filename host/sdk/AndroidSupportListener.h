// The multi-window receiver on the entry object. While `inMutilWindow` is set, the entry
// component ignores pause and resume. The Android side's notices set and clear the flag and
// are handed on to the scripts.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

class AndroidSupportListener : public engine::Component, public android::TextMessageReceiver {
public:
    // The first instance that woke; null before (and after it is destroyed).
    static AndroidSupportListener* instance() { return _instance; }

    bool inMutilWindow = false;

    void Awake() override;
    void OnDestroy() override;

    // "EnterMultiWindow" and "OnPause" set the flag, "ExitMultiWindow" and "onResume" clear it.
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;
    void EnterMultiWindow(const std::string& text);
    void ExitMultiWindow(const std::string& text);

private:
    static inline AndroidSupportListener* _instance = nullptr;
};
