// The worker limit of parallel-for jobs: read once when a job is scheduled and carried by the
// job, so changing it never affects a job already in flight.
#include <atomic>

#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/JobsTexts.h"

namespace engine {
namespace {

std::atomic<int32_t>& Limit() {
    static std::atomic<int32_t> limit{0};
    return limit;
}

}  // namespace

void JobSystem::SetMaxWorkers(int32_t n) {
    if (n < 0) {
        throw ArgumentError(jobs_texts::kBadWorkerLimit);
    }
    Limit().store(n);
}

int32_t JobSystem::MaxWorkers() {
    return Limit().load();
}

}  // namespace engine
