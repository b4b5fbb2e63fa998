// The handle of a scheduled job: it completes when the job and everything it depended on has
// run. Complete waits for that and raises the job's failure (or that of a dependency, in which
// case the job itself never ran).
#pragma once

#include <initializer_list>
#include <memory>

namespace engine {

namespace detail {
struct JobNode;
}

class JobHandle {
public:
    // A handle with no job: complete from the start.
    JobHandle() = default;

    // Blocks until the job has finished; rethrows what the job (or a dependency) threw. Call it
    // on the scheduling thread, not from inside another job.
    void Complete() const;
    bool IsCompleted() const;

    // A handle that completes when all of `handles` have.
    static JobHandle CombineDependencies(std::initializer_list<JobHandle> handles);
    static JobHandle CombineDependencies(const JobHandle& a, const JobHandle& b) {
        return CombineDependencies({a, b});
    }

private:
    friend class JobSystem;
    explicit JobHandle(std::shared_ptr<detail::JobNode> node) : node_(std::move(node)) {}

    std::shared_ptr<detail::JobNode> node_;
};

}  // namespace engine
