// The download hub: one listener per kind of report (per file, end of the list, progress), each
// replaced by its setter, and the handlers through which both report roads reach them. One
// instance for the process, made on first use by any thread (a function-local static).
#pragma once

#include <cstdint>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/sdk/download/ListenerSlot.h"

namespace DRDownloadCore {

using AllTaskDelegate = callbacks::System_Action_int_string;
using SingleTaskDelegate = callbacks::System_Action_int_string_long_string_string;
using ProgressDelegate = callbacks::System_Action_long_int_int_int_string;

class DrDownloadEvent {
public:
    static DrDownloadEvent& Instance();

    ListenerSlot<AllTaskDelegate> AllTaskEvent;
    ListenerSlot<SingleTaskDelegate> SingleTaskEvent;
    ListenerSlot<ProgressDelegate> ProgressEvent;

    // Any thread. An empty slot logs "<slot> == null" as an error and drops the report.
    void HandleSingleTask(int32_t result, const std::string& filePath, int64_t size,
                          const std::string& md5, const std::string& msg);
    void HandleAllTask(int32_t result, const std::string& msg);
    void HandleProgress(int64_t currentOffset, int32_t totalCount, int32_t completedCount,
                        int32_t failedCount, const std::string& speed);

    // Empties the three slots (tests).
    void Reset();

private:
    DrDownloadEvent() = default;
};

}  // namespace DRDownloadCore
