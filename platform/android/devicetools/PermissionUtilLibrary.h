// A stand-in of the permission utility com.prowel.quintara.utils.PermissionUtil (static
// methods): "CheckPermissionGranted"(activity, name) asks the engine's permission state,
// "ApplyPermission"(activity, names) answers each name with a text message to the entry object
// ("OnPermissionRequestResult" granted, "OnPermissionReject" denied, "OnPermissionNeverRemind"
// denied for good; the text is the name), "getAppDetailSettingIntent"(activity) does nothing.
#pragma once

#include <map>
#include <string>

#include "platform/android/Permission.h"

namespace android::devicetools {

inline constexpr const char* kPermissionUtilClass = "com.prowel.quintara.utils.PermissionUtil";

struct PermissionUtilSettings {
    std::string entryObject = "GameMain";
    // The outcome per name; a name not listed is granted.
    std::map<std::string, PermissionOutcome> outcomes;
};

void RegisterPermissionUtil(PermissionUtilSettings settings = {});

}  // namespace android::devicetools
