// The job system on its worker threads (run under ThreadSanitizer): every index of a parallel
// job runs exactly once, dependencies order the jobs that share data, failures on a worker
// reach Complete, and a sort job sorts on a worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/render/PinnedExtension.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

using JobThreads = testing::LeakCheckedTest;

struct CountVisits {
    int32_t* visits;  // one counter per index
    void Execute(int32_t index) const { std::atomic_ref<int32_t>(visits[index]).fetch_add(1); }
};

struct Fill {
    NativeArray<int32_t> out;
    void Execute(int32_t index) const { out[index] = index * 2; }
};

struct SumInto {
    NativeArray<int32_t> in;
    NativeArray<int64_t> total;
    void Execute() const {
        int64_t sum = 0;
        for (int32_t i = 0; i < in.Length(); ++i) {
            sum += in[i];
        }
        total[0] = sum;
    }
};

struct FailAt {
    int32_t bad;
    void Execute(int32_t index) const {
        if (index == bad) {
            throw std::runtime_error("index failed");
        }
    }
};

TEST_F(JobThreads, ParallelForRunsEachIndexExactlyOnce) {
    ASSERT_FALSE(JobSystem::InlineMode());
    EXPECT_GE(JobSystem::WorkerCount(), 1);
    std::vector<int32_t> visits(100003, 0);
    JobSystem::ScheduleParallelFor(CountVisits{visits.data()}, 100003, 64).Complete();
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 100003);
}

TEST_F(JobThreads, DependentJobsSeeTheirDependenciesResults) {
    NativeArray<int32_t> values(50000, Allocator::TempJob);
    NativeArray<int64_t> total(1, Allocator::TempJob);
    JobHandle filled = JobSystem::ScheduleParallelFor(Fill{values}, values.Length(), 1000);
    JobHandle summed = JobSystem::Schedule(SumInto{values, total}, filled);
    summed.Complete();
    EXPECT_TRUE(filled.IsCompleted());
    EXPECT_EQ(total[0], int64_t{50000} * 49999);
    values.Dispose();
    total.Dispose();
}

TEST_F(JobThreads, AFailureOnAWorkerReachesCompleteAndSkipsDependents) {
    JobHandle failed = JobSystem::ScheduleParallelFor(FailAt{777}, 1000, 10);
    std::atomic<int32_t> ran{0};
    struct Mark {
        std::atomic<int32_t>* ran;
        void Execute() const { ran->fetch_add(1); }
    };
    JobHandle after = JobSystem::Schedule(Mark{&ran}, failed);
    EXPECT_THROW(after.Complete(), std::runtime_error);
    EXPECT_THROW(failed.Complete(), std::runtime_error);
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(JobThreads, SortJobSortsOnAWorker) {
    std::vector<int32_t> keys(65536);
    std::mt19937 random(99);
    for (int32_t& key : keys) {
        key = static_cast<int32_t>(random());
    }
    std::vector<int32_t> expected = keys;
    std::sort(expected.begin(), expected.end());
    const auto job = KVRS::Rendering::PinnedExtension::SortJob(
        KVRS::Rendering::SortContainer<int32_t>(keys.data(), static_cast<int32_t>(keys.size())));
    JobSystem::Schedule(job).Complete();
    EXPECT_EQ(keys, expected);
}

// Records how many indices run at the same moment; each index spins long enough for others to
// overlap it when more threads are allowed.
struct Overlap {
    std::atomic<int32_t>* active;
    std::atomic<int32_t>* peak;
    void Execute(int32_t) const {
        int32_t now = active->fetch_add(1) + 1;
        int32_t seen = peak->load();
        while (now > seen && !peak->compare_exchange_weak(seen, now)) {
        }
        volatile uint32_t spin = 0;
        for (int32_t i = 0; i < 20000; ++i) {
            spin = spin + 1;
        }
        active->fetch_sub(1);
    }
};

class WorkerLimit : public JobThreads {
protected:
    void TearDown() override {
        JobSystem::SetMaxWorkers(0);
        JobThreads::TearDown();
    }
    static int32_t PeakOverlap() {
        std::atomic<int32_t> active{0};
        std::atomic<int32_t> peak{0};
        JobSystem::ScheduleParallelFor(Overlap{&active, &peak}, 256, 1).Complete();
        return peak.load();
    }
};

TEST_F(WorkerLimit, BoundsTheThreadsOfLaterParallelJobs) {
    EXPECT_EQ(JobSystem::MaxWorkers(), 0);
    for (int32_t limit : {1, 2, 4}) {
        SCOPED_TRACE(limit);
        JobSystem::SetMaxWorkers(limit);
        EXPECT_EQ(JobSystem::MaxWorkers(), limit);
        EXPECT_LE(PeakOverlap(), limit);
    }
    JobSystem::SetMaxWorkers(0);
    EXPECT_LE(PeakOverlap(), JobSystem::WorkerCount() + 1);
    EXPECT_THROW(JobSystem::SetMaxWorkers(-1), ArgumentError);
    EXPECT_EQ(JobSystem::MaxWorkers(), 0);
}

TEST_F(WorkerLimit, OneWorkerRunsEveryBatchOnOneThread) {
    JobSystem::SetMaxWorkers(1);
    std::vector<std::thread::id> ranOn(1000);
    struct Record {
        std::thread::id* ranOn;
        void Execute(int32_t index) const { ranOn[index] = std::this_thread::get_id(); }
    };
    JobHandle job = JobSystem::ScheduleParallelFor(Record{ranOn.data()}, 1000, 7);
    JobSystem::SetMaxWorkers(0);  // the job keeps the limit it was scheduled with
    job.Complete();
    EXPECT_NE(ranOn[0], std::thread::id());
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), ranOn[0]), 1000);
}

// A long chain of combined handles finishes on the thread that finishes its first job; the
// chain is released from a work list, so its length never reaches that thread's stack.
TEST_F(JobThreads, AChainOfCombinedHandlesCompletesOnAWorker) {
    std::promise<void> open;
    struct Gate {
        std::shared_future<void> open;
        void Execute() const { open.wait(); }
    };
    const JobHandle gate = JobSystem::Schedule(Gate{open.get_future().share()});
    JobHandle last = gate;
    for (int i = 0; i < 100000; ++i) {
        last = JobHandle::CombineDependencies({last});
    }
    EXPECT_FALSE(last.IsCompleted());
    open.set_value();
    last.Complete();
    EXPECT_TRUE(gate.IsCompleted());
}

}  // namespace
}  // namespace engine
