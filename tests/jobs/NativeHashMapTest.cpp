// The native hash map keyed by integer 2-vectors: adds, lookups, removal with reuse of freed
// slots, growth on the owner's thread, and the parallel writer's fixed capacity.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/jobs/NativeParallelHashMap.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

using CellMap = NativeParallelHashMap<glm::ivec2, int32_t>;
// Follows a hash map through its two ways of adding. The map itself may grow when it is full,
// while its parallel writer works within the capacity it finds and raises once no slot is left.
// Both act on the same table, so what the writer adds is looked up and counted through the map.
// The map is a trivially copyable handle and frees nothing by itself, so each test ends with
// Dispose.
static_assert(std::is_trivially_copyable_v<CellMap>);

using NativeHashMapTest = testing::LeakCheckedTest;

TEST_F(NativeHashMapTest, AddsLooksUpAndRemovesByBothIntegers) {
    CellMap map(4, Allocator::Persistent);
    EXPECT_TRUE(map.TryAdd({1, 2}, 12));
    // The same two integers swapped must count as another key, so both their order and their
    // values matter.
    EXPECT_TRUE(map.TryAdd({2, 1}, 21));
    EXPECT_TRUE(map.TryAdd({-1, -2}, -12));
    EXPECT_FALSE(map.TryAdd({1, 2}, 99)) << "a present key is kept";
    int32_t value = 0;
    ASSERT_TRUE(map.TryGetValue({1, 2}, value));
    EXPECT_EQ(value, 12);
    ASSERT_TRUE(map.TryGetValue({-1, -2}, value));
    EXPECT_EQ(value, -12);
    EXPECT_FALSE(map.ContainsKey({1, 3}));
    EXPECT_EQ(map.Count(), 3);

    EXPECT_TRUE(map.Remove({2, 1}));
    EXPECT_FALSE(map.Remove({2, 1}));
    EXPECT_FALSE(map.ContainsKey({2, 1}));
    EXPECT_TRUE(map.ContainsKey({-1, -2})) << "removal keeps later entries of the probe chain";
    EXPECT_TRUE(map.TryAdd({2, 1}, 7));
    // Three entries, less the one removed, plus the one added again.
    EXPECT_EQ(map.Count(), 3);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_FALSE(map.ContainsKey({1, 2}));
    map.Dispose();
}

TEST_F(NativeHashMapTest, OwnerAddsGrowTheTable) {
    // Capacity 2 against 100 keys forces growth, and the lookups below show that entries survive
    // the moves.
    CellMap map(2, Allocator::Temp);
    for (int32_t i = 0; i < 100; ++i) {
        ASSERT_TRUE(map.TryAdd({i, -i}, i));
    }
    EXPECT_EQ(map.Count(), 100);
    EXPECT_GE(map.Capacity(), 100);
    for (int32_t i = 0; i < 100; ++i) {
        int32_t value = -1;
        ASSERT_TRUE(map.TryGetValue({i, -i}, value));
        EXPECT_EQ(value, i);
    }
    map.Dispose();
    EXPECT_FALSE(map.IsCreated());
}

TEST_F(NativeHashMapTest, ParallelWriterKeepsToTheCapacity) {
    CellMap map(2, Allocator::TempJob);
    const CellMap::ParallelWriter writer = map.AsParallelWriter();
    EXPECT_TRUE(writer.TryAdd({0, 0}, 1));
    // A duplicate takes no slot: with capacity 2 there is still room for {0, 1} after this
    // refusal.
    EXPECT_FALSE(writer.TryAdd({0, 0}, 2));
    EXPECT_TRUE(writer.TryAdd({0, 1}, 3));
    EXPECT_THROW(writer.TryAdd({5, 5}, 4), InvalidOperationError);
    EXPECT_EQ(map.Count(), 2);
    // The failed add must leave neither a count nor a half-written entry behind.
    EXPECT_FALSE(map.ContainsKey({5, 5}));
    map.Dispose();
}

TEST_F(NativeHashMapTest, GetOrAddRunsMakeOncePerKeyAndGivesTheSlotBackWhenItThrows) {
    CellMap map(2, Allocator::TempJob);
    const CellMap::ParallelWriter writer = map.AsParallelWriter();
    int32_t made = 0;
    // Returns 10, 20 and so on, so a result tells which call of make produced it.
    const auto make = [&made] { return ++made * 10; };
    EXPECT_EQ(writer.GetOrAdd({1, 2}, make), 10);
    EXPECT_EQ(writer.GetOrAdd({1, 2}, make), 10);  // present: make() does not run
    EXPECT_EQ(made, 1);
    EXPECT_THROW(writer.GetOrAdd({3, 3}, []() -> int32_t { throw ArgumentError("no value"); }),
                 ArgumentError);
    EXPECT_FALSE(map.ContainsKey({3, 3}));
    EXPECT_EQ(map.Count(), 1);
    // Works only if the throwing call gave its slot back: capacity is 2 and {1, 2} holds one. The
    // value is 20 because this is the second run of make.
    EXPECT_EQ(writer.GetOrAdd({3, 3}, make), 20);
    // Full: a new key raises before make() runs; a present key still answers.
    EXPECT_THROW(writer.GetOrAdd({4, 4}, make), InvalidOperationError);
    // Still 2, so the refused key did not run make.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(writer.GetOrAdd({1, 2}, make), 10);
    EXPECT_EQ(map.Count(), 2);
    map.Dispose();
}

}  // namespace
}  // namespace engine
