// The receiver of the library's text messages ("SingleTaskEnd", "AllTaskEnd", "Progress") on
// the receiver object; delivered on the main thread, each message goes to the hub.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

namespace DRDownloadCore {

class DrDownloadCallback : public engine::Component, public android::TextMessageReceiver {
public:
    static constexpr const char* kTypeName = "DrDownloadCallback";

    // Logs its wake-up with the object's name and keeps the object across scene loads.
    void Awake() override;

    // Logs the message and the thread, then parses it; a malformed message is logged as an
    // error and reaches nothing.
    void SingleTaskEnd(const std::string& text);
    void AllTaskEnd(const std::string& text);
    void Progress(const std::string& text);

    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;
};

}  // namespace DRDownloadCore
