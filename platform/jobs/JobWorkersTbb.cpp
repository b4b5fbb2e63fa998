// Worker back-end over oneTBB: single jobs are enqueued into one arena, parallel batches run
// through tbb::parallel_for inside it.
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "platform/jobs/JobWorkers.h"

namespace engine::detail {
namespace {

tbb::task_arena& Arena() {
    static tbb::task_arena arena;
    return arena;
}

}  // namespace

void RunOnWorker(std::function<void()> task) {
    Arena().enqueue(std::move(task));
}

void RunParallel(int32_t count, const std::function<void(int32_t)>& body) {
    Arena().execute([&] { tbb::parallel_for(int32_t{0}, count, [&](int32_t i) { body(i); }); });
}

int32_t WorkerThreads() {
    return static_cast<int32_t>(tbb::info::default_concurrency());
}

}  // namespace engine::detail
