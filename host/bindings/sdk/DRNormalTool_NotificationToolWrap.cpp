// DRNormalTool.NotificationTool: local notifications; the icon names may be left out.
#include "host/bindings/sdk/DeviceToolWraps.h"
#include "host/sdk/normaltool/NotificationTool.h"
#include "platform/lua/LuaBinding.h"

namespace {

using T = DRNormalTool::NotificationTool;

// Publishes the local notifications. Two of the calls take icon names that a script may omit; the
// adapters here fill them in and forward to the full functions, so the tool sees one form of each
// call.
void SendWithDefaultIcon(const std::string& title, const std::string& content, int32_t offset) {
    T::SendBySecondWithIcon(title, content, offset, std::string());
}
// The delay stays 64-bit all the way through: an int32_t parameter here would cut off values above
// 2147483647.
void ScheduleWithoutIcon(int32_t msgId, const std::string& title, const std::string& content,
                         int64_t delay) {
    T::ScheduleNotification(msgId, title, content, delay, "");
}

}  // namespace

void DRNormalTool_NotificationToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // SendBySecond is a separate tool function with its own row; the adapter above belongs to the
    // SendBySecondWithIcon name.
    StaticLib(state, "NotificationTool")
        .Function<Fn<&T::CanScheduleExactAlarms>>("CanScheduleExactAlarms")
        .Function<Fn<&T::RequestScheduleExactAlarmsPermission>>(
            "RequestScheduleExactAlarmsPermission")
        .Function<Fn<&T::SendBySecond>>("SendBySecond")
        .Function<Fn<&T::SendBySecondWithIcon>, Fn<&SendWithDefaultIcon>>("SendBySecondWithIcon")
        .Function<Fn<&T::ScheduleNotification>, Fn<&ScheduleWithoutIcon>>("ScheduleNotification")
        .Function<Fn<&T::CancelNotification>>("CancelNotification")
        .Function<Fn<&T::CancelAllNotification>>("CancelAllNotification")
        .End();
}
