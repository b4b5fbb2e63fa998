/*
 * Routes a library text message to the hub: ReceiveTextMessage picks a handler by exact name, the
 * handler logs the raw text, and the rest runs inside Guarded. Where a text has fields, parsing
 * finishes before the hub is called, so a malformed text never reaches a listener.
 */
#include "host/sdk/devicetool/DrToolCallback.h"

#include "host/sdk/devicetool/DrToolEvent.h"
#include "host/sdk/devicetool/ToolMessages.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace DRToolCore {
namespace {

// Swallows whatever the body throws as a std::exception, from parsing and from the hub call alike,
// after logging it. Anything not derived from std::exception still passes through.
template <class F>
void Guarded(F&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

}  // namespace

void DrToolCallback::Awake() {
    engine::Log::Info("DrToolCallback Awake: " + sceneObject()->name());
    engine::SceneObject::DontDestroyOnLoad(sceneObject());
}

void DrToolCallback::getBrightnessMode(const std::string& text) {
    engine::Log::Info("DrToolCallback getBrightnessMode: " + text);
    Guarded([&] {
        const BrightnessMessage m = ParseBrightnessMessage(text);
        DrToolEvent::Instance().HandleBrightMode(m.mode, m.brightness);
    });
}

void DrToolCallback::didreceiveWebViewMessage(const std::string& text) {
    engine::Log::Info("DrToolCallback didreceiveWebViewMessage: " + text);
    Guarded([&] { DrToolEvent::Instance().HandleWebViewMsg(text); });
}

void DrToolCallback::savePhotoCallback(const std::string& text) {
    engine::Log::Info("DrToolCallback savePhotoCallback: " + text);
    Guarded([&] {
        const SavePhotoMessage m = ParseSavePhotoMessage(text);
        DrToolEvent::Instance().HandleSavePhoto(m.isSuccess, m.msg);
    });
}

// The result says whether the name is known, not whether the text was good: a malformed brightness
// text still returns true, because Guarded has already absorbed the error.
bool DrToolCallback::ReceiveTextMessage(std::string_view method, const std::string& text) {
    if (method == "getBrightnessMode") {
        getBrightnessMode(text);
    } else if (method == "didreceiveWebViewMessage") {
        didreceiveWebViewMessage(text);
    } else if (method == "savePhotoCallback") {
        savePhotoCallback(text);
    } else {
        return false;
    }
    return true;
}

}  // namespace DRToolCore
