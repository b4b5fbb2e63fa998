// The scripts' local notifications: ids from the local time ("ddHHmmss"), delays in
// milliseconds, the default icon "dr_icon_notification", and the exact-alarm permission.
#pragma once

#include <cstdint>
#include <string>

namespace DRNormalTool {

class NotificationTool {
public:
    NotificationTool() = delete;

    static void SendBySecond(const std::string& title, const std::string& content,
                             int32_t offsetSecond);
    // An empty icon name takes the default icon.
    static void SendBySecondWithIcon(const std::string& title, const std::string& content,
                                     int32_t offsetSecond, const std::string& iconName);
    static void ScheduleNotification(int32_t msgId, const std::string& title,
                                     const std::string& content, int64_t delay,
                                     const std::string& iconName);
    static void CancelNotification(int32_t msgId);
    static void CancelAllNotification();
    // True below API level 31 without asking; otherwise the alarm service's answer, and true
    // when asking fails. Every Android handle made on the way is released.
    static bool CanScheduleExactAlarms();
    static void RequestScheduleExactAlarmsPermission();
};

}  // namespace DRNormalTool
