// The worker back-end behind JobSystem (private to platform/jobs). Two implementations share
// this interface: JobWorkersTbb.cpp over oneTBB and JobWorkersThreads.cpp over std::thread; the
// build links one of them.
#pragma once

#include <cstdint>
#include <functional>

namespace engine::detail {

// Starts `task` on a worker thread; `task` must not throw.
void RunOnWorker(std::function<void()> task);

// Calls body(i) for every i in 0 .. count - 1, spread over the workers and the calling thread,
// at most `maxWorkers` threads in all (0: every worker); returns when every call has returned
// and rethrows the first failure.
void RunParallel(int32_t count, const std::function<void(int32_t)>& body, int32_t maxWorkers);

int32_t WorkerThreads();

}  // namespace engine::detail
