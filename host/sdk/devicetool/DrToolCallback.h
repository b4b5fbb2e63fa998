// The receiver of the library's text messages ("getBrightnessMode", "didreceiveWebViewMessage",
// "savePhotoCallback") on the receiver object; delivered on the main thread, each message goes
// to the hub.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

namespace DRToolCore {

class DrToolCallback : public engine::Component, public android::TextMessageReceiver {
public:
    static constexpr const char* kTypeName = "DrToolCallback";

    // Logs its wake-up with the object's name and keeps the object across scene loads.
    void Awake() override;

    // Each logs the text first; a malformed text is logged as an error and reaches nothing.
    void getBrightnessMode(const std::string& text);
    void didreceiveWebViewMessage(const std::string& text);
    void savePhotoCallback(const std::string& text);

    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;
};

}  // namespace DRToolCore
