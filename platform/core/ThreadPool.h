// The process-wide thread pool: work items queued from any thread run on its worker threads,
// which start as work arrives, up to a maximum that can be set (as can the maximum of its
// completion threads, which the process's I/O completions may use). Items run in queue order as
// workers free up; the pool does not promise more than that.
#pragma once

#include <functional>

namespace engine {

class ThreadPool {
public:
    using WorkItem = std::function<void()>;

    static constexpr int kDefaultMaxWorkers = 16;
    static constexpr int kDefaultMaxCompletionThreads = 16;

    // Thread-safe. An item that throws is logged through the engine log; the worker goes on.
    // An empty item is ignored.
    static void QueueUserWorkItem(WorkItem item);

    // False (nothing changed) for a count below 1. Lowering the worker maximum lets running items
    // finish; workers above it end once idle.
    static bool SetMaxThreads(int workerThreads, int completionThreads);
    static void GetMaxThreads(int& workerThreads, int& completionThreads);

    // Workers alive now, and the most that ran items at the same time since start (tests).
    static int WorkerCount();
    static int PeakBusyWorkers();
};

}  // namespace engine
