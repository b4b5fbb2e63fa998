/*
 * Carries each report to its listener slot: a handler converts the values to the listener's
 * argument types, and Report raises the slot or logs that it is empty. Nothing is queued, so a
 * listener stored after a report has come in does not receive it.
 */
#include "host/sdk/devicetool/DrToolEvent.h"

#include <memory>

#include "host/sdk/devicetool/DrToolType.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/core/Log.h"

namespace DRToolCore {
namespace {

// Raise returning false is the only sign of an empty slot here, so nullText must name the slot
// passed beside it.
template <class Slot, class... A>
void Report(const Slot& slot, const char* nullText, A&&... args) {
    if (!slot.Raise(std::forward<A>(args)...)) {
        engine::Log::Error(nullText);
    }
}

}  // namespace

DrToolEvent& DrToolEvent::Instance() {
    static DrToolEvent instance;
    return instance;
}

void DrToolEvent::HandleBrightMode(int32_t mode, float currentBrightness) {
    // Folds the library's number into the three known modes: 1 and 0 keep their value, while 7 or
    // -1 becomes 2. Listeners therefore never see a raw unknown number.
    const int32_t mapped = mode == 1   ? DrToolType::BRIGHTNESS_MODE_AUTOMATIC
                           : mode == 0 ? DrToolType::BRIGHTNESS_MODE_MANUAL
                                       : DrToolType::BRIGHTNESS_MODE_UNKNOW;
    Report(BrightnessMode, kBrightnessModeNull, mapped, currentBrightness);
}
void DrToolEvent::HandleWebViewMsg(const std::string& msg) {
    Report(WebViewMsgEvent, kWebViewMsgEventNull, callbacks::Str(msg));
}
void DrToolEvent::HandleWebViewClose() {
    Report(WebViewCloseEvent, kWebViewCloseEventNull);
}
void DrToolEvent::HandleSavePhoto(bool isSuccess, const std::string& errorMsg) {
    Report(SavePhotoEvent, kSavePhotoEventNull, isSuccess, callbacks::Str(errorMsg));
}
void DrToolEvent::HandleStartRecord(bool isSuccess) {
    Report(StartScreenRecordEvent, kStartScreenRecordEventNull, isSuccess);
}
void DrToolEvent::HandleStpopRecord(bool isSuccess) {
    Report(StopScreenRecordEvent, kStopScreenRecordEventNull, isSuccess);
}
void DrToolEvent::HandleRequestPermission(const std::vector<std::string>& permissions,
                                          const std::vector<int32_t>& states) {
    // The lists are copied into shared vectors because a script listener is raised on the main
    // thread, possibly after the caller's references have ended. The names also change type on the
    // way, from std::string to callbacks::Str.
    auto names =
        std::make_shared<std::vector<callbacks::Str>>(permissions.begin(), permissions.end());
    auto values = std::make_shared<std::vector<int>>(states.begin(), states.end());
    Report(RequestPermissionEvent, kRequestPermissionEventNull, names, values);
}
void DrToolEvent::HandleSaveVideo(bool isSuccess, const std::string& errorMsg) {
    Report(VideoEvent, kVideoEventNull, isSuccess, callbacks::Str(errorMsg));
}
void DrToolEvent::HandlePermissionState(int32_t state) {
    Report(PermissionStateEvent, kPermissionStateEventNull, state);
}

// The slots are emptied one after another, not as one step, so a report from another thread may
// still find a later slot filled. A slot added to the class needs its line here as well.
void DrToolEvent::Reset() {
    BrightnessMode.Set({});
    WebViewMsgEvent.Set({});
    WebViewCloseEvent.Set({});
    SavePhotoEvent.Set({});
    StartScreenRecordEvent.Set({});
    StopScreenRecordEvent.Set({});
    RequestPermissionEvent.Set({});
    VideoEvent.Set({});
    PermissionStateEvent.Set({});
}

}  // namespace DRToolCore
