/*
 * Asks a Java utility for the free space, logs the answer and compares it with a fixed threshold.
 * A failed call, an unexpected result type and -1 all count as enough, so an update is held back
 * only by an actual reading.
 */
#include "host/patch/version/OSUtils.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/patch/version/TextFormat.h"
#include "platform/android/DiskspaceUtil.h"
#include "platform/android/Java.h"
#include "platform/android/Player.h"
#include "platform/core/Log.h"

namespace {

constexpr int64_t kEnoughMegabytes = 300;

std::optional<int64_t> FreeSpace() {
    const android::JavaClass player(android::kPlayerClass);
    const android::JavaValue activity = player.GetStatic(android::kCurrentActivityField);
    const android::JavaClass util(android::kDiskspaceUtilClass);
    const android::JavaValue value = util.CallStatic(android::kGetFreeDiskspace, {activity});
    // The Java result may arrive as a 64-bit or a 32-bit integer; both are widened to one type,
    // and any other type gives none.
    if (const auto* wide = std::get_if<int64_t>(&value)) {
        return *wide;
    }
    if (const auto* narrow = std::get_if<int32_t>(&value)) {
        return *narrow;
    }
    return std::nullopt;
}

}  // namespace

bool OSUtils::CheckFreeDiskspaceEnough() {
    std::optional<int64_t> megabytes;
    try {
        megabytes = FreeSpace();
    } catch (const std::exception&) {
        megabytes.reset();
    }
    if (!megabytes || *megabytes == -1) {
        engine::Log::Info("Get Free Space Exeption.");
        return true;
    }
    engine::Log::Info(FormatText("Get Free Space {0}", *megabytes));
    // The bound is exclusive: 300 is not enough, 301 is.
    return *megabytes > kEnoughMegabytes;
}
