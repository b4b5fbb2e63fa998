/*
 * Holds the two settings as plain globals without locking; values are stored as given, with no
 * range check.
 */
#include "platform/core/ApplicationSettings.h"

namespace engine {
namespace {

int32_t g_target_frame_rate = -1;
ThreadPriority g_loading_priority = ThreadPriority::BelowNormal;

}  // namespace

int32_t ApplicationSettings::targetFrameRate() {
    return g_target_frame_rate;
}
void ApplicationSettings::set_targetFrameRate(int32_t fps) {
    g_target_frame_rate = fps;
}
ThreadPriority ApplicationSettings::backgroundLoadingPriority() {
    return g_loading_priority;
}
void ApplicationSettings::set_backgroundLoadingPriority(ThreadPriority priority) {
    g_loading_priority = priority;
}
void ApplicationSettings::Reset() {
    // These repeat the initial values of the globals above, so a changed default must be changed
    // in both places.
    g_target_frame_rate = -1;
    g_loading_priority = ThreadPriority::BelowNormal;
}

}  // namespace engine
