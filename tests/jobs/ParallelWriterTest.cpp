// Parallel writers under many workers (run under ThreadSanitizer): appends and pushes from
// eight batches of a parallel job leave exactly the multiset of values written, and concurrent
// adds to the hash map keep one entry per key.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "host/render/NativeStack.h"
#include "host/render/PinnedList.h"
#include "host/render/PinnedStack.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeList.h"
#include "platform/jobs/NativeParallelHashMap.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::JobSystem;

using ParallelWriters = engine::testing::LeakCheckedTest;

// This divides the index count into a batch size and does not configure the job system: 800000
// indices give batches of 100000. A total below 8 would give a batch size of 0.
constexpr int32_t kWorkers = 8;

// Every index appends its own value; eight batches spread the appends over the workers.
template <class Writer, class Append>
void AppendFromEightBatches(const Writer& writer, int32_t total, Append append) {
    // The job holds its own copies of the writer and the callable, and Execute is const. A
    // writer's append therefore has to be callable on a const object and has to reach the
    // container through state that its copies share.
    struct Job {
        Writer writer;
        Append append;
        void Execute(int32_t index) const { append(writer, index); }
    };
    // Complete() waits for the whole job, so once this function returns the caller can read the
    // container on its own thread without further synchronization.
    JobSystem::ScheduleParallelFor(Job{writer, append}, total, total / kWorkers).Complete();
}

// Takes the values by copy because it sorts them. With the size equal to total, finding i at each
// sorted position rules out both lost and doubled values: if 5 were lost and 4 written twice,
// position 5 would hold 4. The size check comes first because it also keeps values[i] in range.
void ExpectEveryIndexOnce(std::vector<int32_t> values, int32_t total) {
    ASSERT_EQ(values.size(), static_cast<size_t>(total));
    std::sort(values.begin(), values.end());
    for (int32_t i = 0; i < total; ++i) {
        ASSERT_EQ(values[i], i) << "at " << i;
    }
}

TEST_F(ParallelWriters, NativeListTakes800000AppendsExactly) {
    const int32_t total = 800000;
    // The capacity equals the number of appends because AddNoResize cannot grow the list.
    engine::NativeList<int32_t> list(total, Allocator::TempJob);
    AppendFromEightBatches(list.AsParallelWriter(), total,
                           [](const auto& writer, int32_t i) { writer.AddNoResize(i); });
    ExpectEveryIndexOnce(
        std::vector<int32_t>(list.GetUnsafePtr(), list.GetUnsafePtr() + list.Length()), total);
    list.Dispose();
}

// The bounded append past the capacity: exactly `capacity` appends succeed, each with its own
// slot, and the list ends full.
TEST_F(ParallelWriters, NativeListBoundedAppendEndsFull) {
    const int32_t capacity = 50000;
    const int32_t total = 80000;
    engine::NativeList<int32_t> bounded(capacity, Allocator::TempJob);
    std::atomic<int32_t> accepted{0};
    // The lambda is copied into the job and a std::atomic cannot be copied, so it captures a
    // pointer. The counter outlives the job because the helper completes it before returning.
    std::atomic<int32_t>* counter = &accepted;
    AppendFromEightBatches(bounded.AsParallelWriter(), total,
                           [counter](const auto& writer, int32_t i) {
                               if (writer.TryAddNoResize(i)) {
                                   counter->fetch_add(1);
                               }
                           });
    // Of the 80000 attempts 50000 are accepted and 30000 refused, and the refused ones must not
    // push the length past the capacity.
    EXPECT_EQ(accepted.load(), capacity);
    EXPECT_EQ(bounded.Length(), capacity);
    std::vector<int32_t> values(bounded.GetUnsafePtr(), bounded.GetUnsafePtr() + capacity);
    std::sort(values.begin(), values.end());
    // Which values get in depends on scheduling, so only their properties can be checked. After
    // sorting, equal neighbours would mean that one value was stored twice.
    EXPECT_TRUE(std::adjacent_find(values.begin(), values.end()) == values.end());
    EXPECT_TRUE(
        std::all_of(values.begin(), values.end(), [&](int32_t v) { return v >= 0 && v < total; }));
    bounded.Dispose();

    // On one thread: the appends up to the capacity fit, the next one is refused and leaves
    // the length at the capacity.
    engine::NativeList<int32_t> small(3, Allocator::TempJob);
    const engine::NativeList<int32_t>::ParallelWriter writer = small.AsParallelWriter();
    EXPECT_TRUE(writer.TryAddNoResize(1));
    EXPECT_TRUE(writer.TryAddNoResize(2));
    EXPECT_TRUE(writer.TryAddNoResize(3));
    EXPECT_FALSE(writer.TryAddNoResize(4));
    EXPECT_EQ(small.Length(), 3);
    // The last slot still holds 3, so the refused 4 did not overwrite it.
    EXPECT_EQ(small[2], 3);
    small.Dispose();
}

TEST_F(ParallelWriters, PinnedListAndStackTakeEveryAppend) {
    const int32_t total = 80000;
    PinnedList<int32_t> list(total);
    AppendFromEightBatches(list.AsParallelWriter(), total,
                           [](const auto& writer, int32_t i) { writer.AddNoResize(i); });
    // The elements are copied into a vector here, before Dispose releases the storage they are
    // read from.
    ExpectEveryIndexOnce(std::vector<int32_t>(list.ptr(), list.ptr() + list.length()), total);
    list.Dispose();

    PinnedStack<int32_t> stack(total);
    AppendFromEightBatches(stack.AsParallelWriter(), total,
                           [](const auto& writer, int32_t i) { writer.Push(i); });
    ExpectEveryIndexOnce(std::vector<int32_t>(stack.ptr(), stack.ptr() + stack.length()), total);
    stack.Dispose();
}

TEST_F(ParallelWriters, NativeStackTakesEveryPush) {
    const int32_t total = 80000;
    NativeStack<int32_t> stack(total, Allocator::TempJob, engine::MemoryOptions::ClearMemory);
    AppendFromEightBatches(stack.AsParallelWriter(), total,
                           [](const auto& writer, int32_t i) { writer.Push(i); });
    // The length of this array is compared with the total as well, so it has to cover exactly the
    // pushed elements. It is read before the stack is disposed.
    const engine::NativeArray<int32_t> valid = stack.GetValidArray();
    ExpectEveryIndexOnce(
        std::vector<int32_t>(valid.GetUnsafePtr(), valid.GetUnsafePtr() + valid.Length()), total);
    stack.Dispose();
}

TEST_F(ParallelWriters, HashMapKeepsOneEntryPerKeyUnderConcurrentAdds) {
    const int32_t total = 80000;
    const int32_t keys = 1000;  // every key is added by 80 indices at once
    // The capacity is the number of distinct keys, not the number of adds: 79000 of the 80000 adds
    // find their key already taken and must not need room of their own.
    engine::NativeParallelHashMap<glm::ivec2, int32_t> map(keys, Allocator::TempJob);
    std::vector<int32_t> added(keys, 0);
    struct Job {
        engine::NativeParallelHashMap<glm::ivec2, int32_t>::ParallelWriter writer;
        int32_t* added;
        int32_t keys;
        void Execute(int32_t index) const {
            // Index 2005 maps to key 5. A batch of 10000 consecutive indices runs through all 1000
            // keys ten times, so different batches keep meeting on the same keys.
            const int32_t key = index % keys;
            if (writer.TryAdd(glm::ivec2(key, -key), key)) {
                // Only an add that reports success counts. The increment is atomic so that two
                // wrong successes for one key would show up as 2 instead of racing on a plain
                // integer.
                std::atomic_ref<int32_t>(added[key]).fetch_add(1);
            }
        }
    };
    JobSystem::ScheduleParallelFor(Job{map.AsParallelWriter(), added.data(), keys}, total,
                                   total / kWorkers)
        .Complete();
    EXPECT_EQ(map.Count(), keys);
    for (int32_t key = 0; key < keys; ++key) {
        EXPECT_EQ(added[key], 1) << "key " << key;
        int32_t value = -1;
        ASSERT_TRUE(map.TryGetValue(glm::ivec2(key, -key), value));
        EXPECT_EQ(value, key);
    }
    map.Dispose();
}

// 80 indices race for every key: make() runs once per key, so the ids it reserves are exactly
// 0 .. keys - 1 (a look-up and then an add would reserve ids for the losers too).
TEST_F(ParallelWriters, HashMapGetOrAddReservesOneIdPerKeyUnderRaces) {
    const int32_t total = 80000;
    const int32_t keys = 1000;
    engine::NativeParallelHashMap<glm::ivec2, int32_t> map(keys, Allocator::TempJob);
    // One slot per index, so each slot has a single writer and a plain store is enough.
    std::vector<int32_t> seen(total, -1);
    int32_t next = 0;
    struct Job {
        engine::NativeParallelHashMap<glm::ivec2, int32_t>::ParallelWriter writer;
        int32_t* seen;
        int32_t* next;
        int32_t keys;
        void Execute(int32_t index) const {
            const int32_t key = index % keys;
            // GetOrAdd returns the value stored for the key, whether this call made it or found
            // it. The increment yields the new count, so subtracting 1 makes the first id 0.
            seen[index] = writer.GetOrAdd(glm::ivec2(key, key * 7),
                                          [this] { return engine::AtomicIncrement(*next) - 1; });
        }
    };
    // The batch size is 80000 / 8 / 10 = 1000, exactly one pass over the keys. Each batch starts
    // at key 0, which makes running batches collide on the same keys.
    JobSystem::ScheduleParallelFor(Job{map.AsParallelWriter(), seen.data(), &next, keys}, total,
                                   total / kWorkers / 10)
        .Complete();
    // A second call of make() for any key would push this counter above 1000.
    EXPECT_EQ(next, keys);
    EXPECT_EQ(map.Count(), keys);
    std::vector<int32_t> owner(keys, -1);
    for (int32_t index = 0; index < total; ++index) {
        const int32_t key = index % keys;
        int32_t stored = -1;
        ASSERT_TRUE(map.TryGetValue(glm::ivec2(key, key * 7), stored));
        // All 80 indices of a key must have received the value the map now holds, winners and
        // losers alike.
        ASSERT_EQ(seen[index], stored) << "index " << index;
        owner[stored] = key;
    }
    // There are as many ids as keys, so if no id is without an owner, no two keys can share one.
    for (int32_t id = 0; id < keys; ++id) {
        EXPECT_NE(owner[id], -1) << "id " << id << " has no key";
    }
    map.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
