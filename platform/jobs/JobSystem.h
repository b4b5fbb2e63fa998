// The job system: single jobs, per-index jobs and parallel-for jobs over worker threads, with
// dependencies between them. A job is a plain value copied at scheduling, with Execute() or
// Execute(int32_t index). Inline mode runs every job on the scheduling thread at once, in index
// order, for deterministic tests. The worker back-end (oneTBB, or std::thread for the
// ThreadSanitizer build) is chosen by the build.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/jobs/JobHandle.h"

namespace engine {

template <class J>
concept SingleJob = std::copy_constructible<J> && requires(J job) {
    job.Execute();
};

template <class J>
concept IndexedJob = std::copy_constructible<J> && requires(J job, int32_t index) {
    job.Execute(index);
};

class JobSystem {
public:
    // Runs job.Execute() once on a worker after `dependsOn` has completed.
    template <SingleJob J>
    static JobHandle Schedule(const J& job, JobHandle dependsOn = {}) {
        const bool runInline = InlineMode();
        return ScheduleWork([job]() mutable { job.Execute(); }, {dependsOn}, runInline);
    }

    // Runs job.Execute(i) for i = 0 .. length - 1 in order, on one worker.
    template <IndexedJob J>
    static JobHandle ScheduleFor(const J& job, int32_t length, JobHandle dependsOn = {}) {
        CheckArguments(length, 1);
        const bool runInline = InlineMode();
        return ScheduleWork(
            [job, length]() mutable {
                for (int32_t i = 0; i < length; ++i) {
                    job.Execute(i);
                }
            },
            {dependsOn}, runInline);
    }

    // Runs job.Execute(i) for i = 0 .. length - 1 in batches of `batchSize` consecutive
    // indices; batches run in parallel, the indices of one batch in order on one thread. At most
    // MaxWorkers() threads (as it stands when scheduling) run the batches.
    template <IndexedJob J>
    static JobHandle ScheduleParallelFor(const J& job, int32_t length, int32_t batchSize,
                                         JobHandle dependsOn = {}) {
        CheckArguments(length, batchSize);
        const bool runInline = InlineMode();
        const int32_t maxWorkers = MaxWorkers();
        return ScheduleWork(
            [job, length, batchSize, runInline, maxWorkers]() mutable {
                const auto batches =
                    static_cast<int32_t>((int64_t{length} + batchSize - 1) / batchSize);
                RunBatches(
                    batches,
                    [&](int32_t batch) {
                        const int64_t begin = int64_t{batch} * batchSize;
                        const int64_t end = std::min<int64_t>(length, begin + batchSize);
                        for (int64_t i = begin; i < end; ++i) {
                            job.Execute(static_cast<int32_t>(i));
                        }
                    },
                    runInline, maxWorkers);
            },
            {dependsOn}, runInline);
    }

    // Runs the job now on the calling thread; failures propagate directly.
    template <SingleJob J>
    static void Run(J& job) {
        job.Execute();
    }
    template <IndexedJob J>
    static void Run(J& job, int32_t length) {
        CheckArguments(length, 1);
        for (int32_t i = 0; i < length; ++i) {
            job.Execute(i);
        }
    }

    static void SetInlineMode(bool enabled);
    static bool InlineMode();
    // Threads that run jobs (not counting the scheduling thread).
    static int32_t WorkerCount();
    // Limits the threads that run the batches of the parallel-for jobs scheduled from now on
    // to n (0: no limit, the default), so one kernel can be measured on 1, 2, 4 or 8 workers.
    // Jobs already scheduled keep the limit they were scheduled with. Throws ArgumentError
    // for a negative n.
    static void SetMaxWorkers(int32_t n);
    static int32_t MaxWorkers();

private:
    friend class JobHandle;
    static JobHandle ScheduleWork(std::function<void()> work,
                                  std::initializer_list<JobHandle> dependsOn, bool runInline);
    static void RunBatches(int32_t count, const std::function<void(int32_t)>& body, bool serial,
                           int32_t maxWorkers);
    static void CheckArguments(int32_t length, int32_t batchSize);
};

}  // namespace engine
