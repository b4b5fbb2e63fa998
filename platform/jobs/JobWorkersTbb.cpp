// Worker back-end over oneTBB: single jobs are enqueued into one arena, parallel batches run
// through tbb::parallel_for inside it, or, under a worker limit of n, inside an arena of n slots
// (one of them for the calling thread), made on first use and kept for the process.
#include <map>
#include <memory>
#include <mutex>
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

tbb::task_arena& LimitedArena(int32_t slots) {
    static std::mutex mutex;
    static std::map<int32_t, std::unique_ptr<tbb::task_arena>> arenas;
    std::lock_guard lock(mutex);
    auto& arena = arenas[slots];
    if (!arena) {
        arena = std::make_unique<tbb::task_arena>(slots);
    }
    return *arena;
}

}  // namespace

void RunOnWorker(std::function<void()> task) {
    Arena().enqueue(std::move(task));
}

void RunParallel(int32_t count, const std::function<void(int32_t)>& body, int32_t maxWorkers) {
    const bool limited = maxWorkers > 0 && maxWorkers < tbb::info::default_concurrency();
    tbb::task_arena& arena = limited ? LimitedArena(maxWorkers) : Arena();
    arena.execute([&] { tbb::parallel_for(int32_t{0}, count, [&](int32_t i) { body(i); }); });
}

int32_t WorkerThreads() {
    return static_cast<int32_t>(tbb::info::default_concurrency());
}

}  // namespace engine::detail
