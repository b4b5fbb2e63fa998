/*
 * Passes reports from both receivers to one listener per kind. Each handler raises its slot and
 * takes false to mean that nobody listens; the report is then gone, since nothing is kept for a
 * listener set later.
 */
#include "host/sdk/download/DrDownloadEvent.h"

#include "host/sdk/download/DownloadTexts.h"
#include "platform/core/Log.h"

namespace DRDownloadCore {

DrDownloadEvent& DrDownloadEvent::Instance() {
    static DrDownloadEvent instance;
    return instance;
}

void DrDownloadEvent::HandleSingleTask(int32_t result, const std::string& filePath, int64_t size,
                                       const std::string& md5, const std::string& msg) {
    if (!SingleTaskEvent.Raise(result, filePath, size, md5, msg)) {
        engine::Log::Error(kSingleTaskEventNull);
    }
}

void DrDownloadEvent::HandleAllTask(int32_t result, const std::string& msg) {
    if (!AllTaskEvent.Raise(result, msg)) {
        engine::Log::Error(kAllTaskEventNull);
    }
}

void DrDownloadEvent::HandleProgress(int64_t currentOffset, int32_t totalCount,
                                     int32_t completedCount, int32_t failedCount,
                                     const std::string& speed) {
    if (!ProgressEvent.Raise(currentOffset, totalCount, completedCount, failedCount, speed)) {
        engine::Log::Error(kProgressEventNull);
    }
}

// Set turns an empty delegate into a null slot, so reports arriving afterwards are logged and
// dropped until a listener is set again.
void DrDownloadEvent::Reset() {
    AllTaskEvent.Set({});
    SingleTaskEvent.Set({});
    ProgressEvent.Set({});
}

}  // namespace DRDownloadCore
