/*
 * Schedules and cancels local notifications through DrToolSDK and finds out whether exact alarms
 * are allowed. The two SendBySecond methods make an id and turn seconds into milliseconds, then
 * meet in ScheduleNotification. The exact-alarm query talks to the Android activity directly
 * instead.
 */
#include "host/sdk/normaltool/NotificationTool.h"

#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/normaltool/OtherTool.h"
#include "host/sdk/normaltool/ToolFiles.h"
#include "platform/android/Java.h"
#include "platform/android/Player.h"

namespace DRNormalTool {

using DRToolCore::DrToolSDK;

void NotificationTool::SendBySecond(const std::string& title, const std::string& content,
                                    int32_t offsetSecond) {
    // The widening comes before the multiplication: 3,000,000 seconds give 3,000,000,000 ms, above
    // the int32 limit of 2,147,483,647. The id is not returned, so a caller that must cancel this
    // one notification needs ScheduleNotification with an id of its own.
    ScheduleNotification(tool_files::NotificationId(), title, content,
                         static_cast<int64_t>(offsetSecond) * 1000, "");
}
void NotificationTool::SendBySecondWithIcon(const std::string& title, const std::string& content,
                                            int32_t offsetSecond, const std::string& iconName) {
    ScheduleNotification(tool_files::NotificationId(), title, content,
                         static_cast<int64_t>(offsetSecond) * 1000,
                         iconName.empty() ? std::string(tool_files::kDefaultIcon) : iconName);
}
void NotificationTool::ScheduleNotification(int32_t msgId, const std::string& title,
                                            const std::string& content, int64_t delay,
                                            const std::string& iconName) {
    DrToolSDK::Instance().ScheduleNotification(msgId, title, content, delay, iconName);
}
void NotificationTool::CancelNotification(int32_t msgId) {
    DrToolSDK::Instance().CancelNotification(msgId);
}
void NotificationTool::CancelAllNotification() {
    DrToolSDK::Instance().CancelAllNotification();
}

bool NotificationTool::CanScheduleExactAlarms() {
    // Android has canScheduleExactAlarms only from API level 31 on.
    if (OtherTool::GetAndroidBuildVersion() < 31) {
        return true;
    }
    try {
        android::JavaClass player(android::kPlayerClass);
        const android::JavaValue activity = player.GetStatic(android::kCurrentActivityField);
        // std::get throws when the variant holds another type, which the catch below turns into
        // true; a null pointer of the right type does not throw and needs the check that follows.
        const auto& activityObject = std::get<std::shared_ptr<android::JavaObject>>(activity);
        if (!activityObject) {
            return true;
        }
        const android::JavaValue service =
            activityObject->Call("getSystemService", {std::string("alarm")});
        const auto& alarms = std::get<std::shared_ptr<android::JavaObject>>(service);
        if (!alarms) {
            return true;
        }
        return std::get<bool>(alarms->Call("canScheduleExactAlarms"));
    } catch (const std::exception&) {
        return true;  // includes a null or mistyped answer (std::bad_variant_access)
    }
}

// Brings back no answer from the user; call CanScheduleExactAlarms again afterwards to learn it.
void NotificationTool::RequestScheduleExactAlarmsPermission() {
    OtherTool::OpenAndroidExactAlarmSettings();
}

}  // namespace DRNormalTool
