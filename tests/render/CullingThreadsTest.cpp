// The culling kernel and the slot-reserving add on worker threads (run under ThreadSanitizer
// too): the parallel result must equal the scalar reference bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "host/render/CullingJob.h"
#include "host/render/ParallelUtils.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/CullingFixture.h"

namespace {

using KVRS::Rendering::CullingJob;
using KVRS::Rendering::FrustumBounds;
using KVRS::Rendering::ParallelUtils;

// Checks two pieces of code under real concurrency. The first test lets workers fill one shared
// array of verdicts and then compares it with the scalar reference on the calling thread; the
// second has eight threads reserve slots from one counter and checks that the ranges neither
// overlap nor leave gaps. Results are read only after Complete() or join().
TEST(CullingJobThreadsTest, WorkersGiveTheReferenceVisibleSet) {
    ASSERT_FALSE(engine::JobSystem::InlineMode());
    const auto planes = rendertest::FrustumOf(rendertest::CameraWorldToClip());
    const std::vector<FrustumBounds> boxes = rendertest::RandomBoxes(1 << 20, 1140);
    std::vector<int32_t> visible(boxes.size(), -1);
    CullingJob job{planes.data(), boxes.data(), visible.data()};
    const int32_t length = static_cast<int32_t>(boxes.size());
    // Many more batches than workers, so every worker takes part.
    engine::JobSystem::ScheduleParallelFor(job, length, length / 256).Complete();
    RecordProperty("workers", engine::JobSystem::WorkerCount());
    for (size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_EQ(visible[i], rendertest::ReferenceVisible(planes, boxes[i])) << i;
    }
}

TEST(ParallelUtilsThreadsTest, InterlockedAddHandsOutDisjointSlots) {
    constexpr int kThreads = 8;
    constexpr int kReservations = 20000;
    int32_t counter = 0;
    std::vector<std::vector<int32_t>> starts(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReservations; ++i) {
                int32_t current = 0;
                ParallelUtils::InterlockedAdd(counter, 3, current);
                // Each thread appends to its own list, so the counter is the only thing the
                // threads compete for.
                starts[static_cast<size_t>(t)].push_back(current);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<int32_t> all;
    for (const auto& list : starts) {
        all.insert(all.end(), list.begin(), list.end());
    }
    // Once sorted, the starts must read 0, 3, 6 and so on. 160000 reservations of 3 leave the
    // counter at 480000; a lost update would repeat a start and leave the counter short.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(counter, 3 * kThreads * kReservations);
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i], static_cast<int32_t>(3 * i));
    }
}

}  // namespace
