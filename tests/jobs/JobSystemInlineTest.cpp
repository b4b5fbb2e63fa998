// The job system in inline mode: jobs run at once on the scheduling thread in index order, so
// batches, dependencies and failure hand-over can be checked deterministically.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

// Checks scheduling rules with worker threads out of the picture. The fixture switches inline mode
// on before each test and off again before the base teardown looks for leaks, so the setting does
// not carry over to tests that need workers. The small job structs write through raw pointers into
// vectors owned by the test body, which then compares contents and order. A throwing job leaves
// its exception in its handle, and Complete on that handle, or on one that depends on it, raises
// it.
class InlineJobs : public testing::LeakCheckedTest {
protected:
    void SetUp() override { JobSystem::SetInlineMode(true); }
    void TearDown() override {
        JobSystem::SetInlineMode(false);
        testing::LeakCheckedTest::TearDown();
    }
};

struct RecordIndices {
    std::vector<int32_t>* seen;
    std::vector<std::thread::id>* threads;
    // The unguarded push_back calls rely on all indices running on one thread; on several workers
    // they would race.
    void Execute(int32_t index) const {
        seen->push_back(index);
        threads->push_back(std::this_thread::get_id());
    }
};

struct Append {
    std::vector<int32_t>* log;
    int32_t value;
    void Execute() const { log->push_back(value); }
};

struct Fail {
    void Execute() const { throw std::runtime_error("job failed"); }
};

TEST_F(InlineJobs, ParallelForRunsEveryIndexOnceInOrderOnTheCallingThread) {
    std::vector<int32_t> seen;
    std::vector<std::thread::id> threads;
    JobHandle handle = JobSystem::ScheduleParallelFor(RecordIndices{&seen, &threads}, 10, 3);
    // Asked before Complete, so this shows that the schedule call itself already ran all the
    // batches.
    EXPECT_TRUE(handle.IsCompleted());
    handle.Complete();
    ASSERT_EQ(seen.size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(seen[i], i);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
    seen.clear();
    JobSystem::ScheduleFor(RecordIndices{&seen, &threads}, 4).Complete();
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3}));
    // Length 0 is valid and runs nothing, so seen keeps the four entries of the run before.
    JobSystem::ScheduleParallelFor(RecordIndices{&seen, &threads}, 0, 1).Complete();
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(InlineJobs, DependenciesRunFirstAndFailuresReachEveryDependent) {
    std::vector<int32_t> log;
    JobHandle a = JobSystem::Schedule(Append{&log, 1});
    JobHandle b = JobSystem::Schedule(Append{&log, 2}, a);
    JobHandle both = JobHandle::CombineDependencies(a, b);
    JobSystem::Schedule(Append{&log, 3}, both).Complete();
    EXPECT_EQ(log, (std::vector<int32_t>{1, 2, 3}));

    // Schedule returns normally although the job throws at once; the exception waits for Complete.
    JobHandle failed = JobSystem::Schedule(Fail{});
    JobHandle skipped = JobSystem::Schedule(Append{&log, 4}, failed);
    EXPECT_THROW(failed.Complete(), std::runtime_error);
    EXPECT_THROW(skipped.Complete(), std::runtime_error) << "the dependency's failure";
    // One failed input is enough: a succeeded, yet the combined handle still raises.
    EXPECT_THROW(JobHandle::CombineDependencies({a, skipped}).Complete(), std::runtime_error);
    EXPECT_EQ(log.size(), 3u) << "a job whose dependency failed never runs";
    JobHandle().Complete();
}

TEST_F(InlineJobs, RunExecutesNowAndBadArgumentsAreRefused) {
    std::vector<int32_t> log;
    Append job{&log, 7};
    JobSystem::Run(job);
    EXPECT_EQ(log, std::vector<int32_t>{7});
    Fail fail;
    // Run returns no handle to hold a failure, so the exception goes straight to the caller.
    EXPECT_THROW(JobSystem::Run(fail), std::runtime_error);
    std::vector<std::thread::id> threads;
    std::vector<int32_t> seen;
    EXPECT_THROW(JobSystem::ScheduleParallelFor(RecordIndices{&seen, &threads}, -1, 1),
                 ArgumentError);
    EXPECT_THROW(JobSystem::ScheduleParallelFor(RecordIndices{&seen, &threads}, 4, 0),
                 ArgumentError);
}

}  // namespace
}  // namespace engine
