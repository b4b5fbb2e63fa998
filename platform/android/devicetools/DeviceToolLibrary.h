// A stand-in of the maker's device-tool library on the simulated Java side: the class
// com.dr.util.impl.UtilApi, whose singleton ("getInstance") keeps brightness, recording and
// permission states, answers direct calls at once and reports later results through the two
// callback proxies the host registers, from a thread of its own, or as text messages to the
// receiver object. Answers come from the settings (docs/android.md lists the defaults).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace android::devicetools {

inline constexpr const char* kUtilApiClass = "com.dr.util.impl.UtilApi";
inline constexpr const char* kWebViewCallbackInterface = "com.dr.webview.WebViewMsgCallback";
inline constexpr const char* kToolsCallbackInterface = "com.dr.util.impl.ToolsCallback";

struct DeviceToolSettings {
    // Where the text messages go ("getBrightnessMode" is never sent on its own).
    std::string receiverObject = "DRTool_SceneObject";
    // Reports wait for Flush instead of going to the library's thread at once.
    bool holdReports = false;
    int32_t brightnessMode = 0;
    float brightness = 0.5f;
    bool canWriteSettings = false;
    bool linkThirdApp = true;
    // Album saves: a ".mp4" path answers through "saveVideoResult", any other through the text
    // message "savePhotoCallback" ("True,<message>" or "False,<message>").
    bool albumSaveSucceeds = true;
    std::string albumSaveMessage;
    // "getPermissionState": the state of a listed name, else `permissionState` (0 granted).
    int32_t permissionState = 0;
    std::map<std::string, int32_t> permissionStates;
    // "requestPermissions": the state answered per name (then held), else its current state.
    std::map<std::string, int32_t> requestAnswers;
    bool recordingStarts = true;
};

class DeviceToolLibrary {
public:
    // Registers kUtilApiClass with a new library made with these settings; the library of an
    // earlier registration stops first (its thread joined, nothing further reported).
    static void Register(DeviceToolSettings settings = {});
    // Stops the library and unregisters the class.
    static void Unregister();

    // Held reports: how many wait; Flush runs them on the library's thread and waits.
    static size_t HeldReports();
    static void Flush();
    // Waits until the library's thread has run every report handed to it.
    static void Drain();

    // What the open web page does: a message, or closing itself (reports).
    static void WebPageMessage(const std::string& msg);
    static void WebPageClose();

    // The notifications scheduled and not cancelled, by id.
    static std::vector<int32_t> ScheduledNotifications();
};

}  // namespace android::devicetools
