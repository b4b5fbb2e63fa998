// The brightness modes the hub hands on, and the library's permission states and names.
#pragma once

#include <cstdint>

namespace DRToolCore {

// Names the integer codes that travel through the hub as plain int32_t values. Manual and
// automatic equal the numbers the library sends, and 2 stands for every other input.
struct DrToolType {
    static constexpr int32_t BRIGHTNESS_MODE_MANUAL = 0;
    static constexpr int32_t BRIGHTNESS_MODE_AUTOMATIC = 1;
    static constexpr int32_t BRIGHTNESS_MODE_UNKNOW = 2;
};

// Compare a state with these constants and never test it as a flag: granted is 0 and would read as
// false, while denied is -1 and would read as true. The hub passes states on unmapped, so a
// listener may also meet a number not listed here.
struct ToolsPermission {
    static constexpr int32_t PERMISSION_DENIED = -1;
    static constexpr int32_t PERMISSION_GRANTED = 0;
    static constexpr int32_t PERMISSION_UNKNOWN = 1;
    static constexpr int32_t PERMISSION_NO_ACCEPTE = 2;
    static constexpr int32_t PERMISSION_RESTRICTION = 3;

    static constexpr const char* Notification = "notification";
    static constexpr const char* Camera = "camera";
    static constexpr const char* MIC = "microphone";
    static constexpr const char* Location = "location";
    static constexpr const char* Photo = "photo";
    static constexpr const char* Calendar = "calendar";
    static constexpr const char* Contact = "contact";
    static constexpr const char* Sensors = "sensors";
    static constexpr const char* SMS = "sms";
    static constexpr const char* Phone = "phone";
};

}  // namespace DRToolCore
