// Labelled native memory: blocks are aligned, counted per label and given back; labels that
// hand out no memory and bad sizes are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/Errors.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/Comparable.h"
#include "platform/jobs/NativeMemory.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

using testing::LeakCheckedTest;

// Tests the ground the containers stand on: labelled allocation, atomic arithmetic and three-way
// comparison. Each block is counted under its label from Allocate until Free is called with the
// same label, and the fixture's teardown expects the total to be back at zero. Refused requests
// run as a parameterized test, one case per bad argument. The atomic and comparison tests allocate
// nothing, so they use plain tests without the leak fixture.
TEST_F(LeakCheckedTest, BlocksAreCountedPerLabelUntilFreed) {
    void* temp = NativeMemory::Allocate(10, 4, Allocator::Temp);
    void* job = NativeMemory::Allocate(0, 1, Allocator::TempJob);
    void* persistent = NativeMemory::Allocate(4096, 4096, Allocator::Persistent);
    EXPECT_NE(job, nullptr) << "a zero-size block is still a block";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(persistent) % 4096, 0u);
    // Only 4-byte alignment was asked for, so 16 is a minimum that Allocate applies by itself.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(temp) % 16, 0u) << "every block fits wide element types";
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::Temp), 1);
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::TempJob), 1);
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::Persistent), 1);
    EXPECT_EQ(NativeMemory::LiveBlocks(), 3);
    NativeMemory::Free(temp, Allocator::Temp);
    NativeMemory::Free(job, Allocator::TempJob);
    NativeMemory::Free(persistent, Allocator::Persistent);
    // Freeing null must leave the counters alone; a stray decrement would make the teardown's
    // count differ from 0.
    NativeMemory::Free(nullptr, Allocator::Persistent);
}

struct BadAllocation {
    int64_t size;
    int32_t alignment;
    Allocator allocator;
};

class RefusedAllocation : public testing::LeakCheckedTestWithParam<BadAllocation> {};

TEST_P(RefusedAllocation, RaisesArgumentError) {
    const BadAllocation& bad = GetParam();
    EXPECT_THROW(NativeMemory::Allocate(bad.size, bad.alignment, bad.allocator), ArgumentError);
}

// Keeps the test name beside its arguments, so BadAllocation itself carries only what Allocate
// takes.
struct NamedAllocation {
    const char* name;
    BadAllocation allocation;
};
constexpr NamedAllocation kRefused[] = {
    {"InvalidLabel", {8, 8, Allocator::Invalid}},
    {"ViewLabel", {8, 8, Allocator::None}},
    {"NegativeSize", {-1, 8, Allocator::Temp}},
    {"ZeroAlignment", {8, 0, Allocator::Temp}},
    {"AlignmentNotPowerOfTwo", {8, 12, Allocator::Temp}},
};

// The name is looked up by position in kRefused, so the values must be listed in the array's
// order; a new row needs a new entry here as well.
INSTANTIATE_TEST_SUITE_P(Arguments, RefusedAllocation,
                         ::testing::Values(kRefused[0].allocation, kRefused[1].allocation,
                                           kRefused[2].allocation, kRefused[3].allocation,
                                           kRefused[4].allocation),
                         [](const auto& info) { return std::string(kRefused[info.index].name); });

TEST(AtomicAdd, ReturnsTheNewValueAndWrapsLikeTheHardware) {
    int32_t counter = 5;
    EXPECT_EQ(AtomicAdd(counter, 3), 8);
    EXPECT_EQ(AtomicDecrement(counter), 7);
    EXPECT_EQ(counter, 7);
    int32_t top = INT32_MAX;
    // INT32_MAX + 1 wraps to INT32_MIN; in plain signed arithmetic this overflow would be
    // undefined.
    EXPECT_EQ(AtomicIncrement(top), INT32_MIN);

    uint32_t word = 0xFFFFFFFEu;
    EXPECT_EQ(AtomicIncrement(word), 0xFFFFFFFFu);
    // 0xFFFFFFFF + 3 is 2^32 + 2, which leaves 2 in 32 bits.
    EXPECT_EQ(AtomicAdd(word, 3u), 2u);  // wraps
    EXPECT_EQ(AtomicDecrement(word), 1u);
    uint32_t zero = 0;
    EXPECT_EQ(AtomicDecrement(zero), 0xFFFFFFFFu);
    EXPECT_EQ(zero, 0xFFFFFFFFu);
}

struct Ranked {
    int32_t rank;
    // Ranked{1} against Ranked{2} gives 2 - 1 = 1, so the lower rank sorts after the higher one.
    int32_t CompareTo(const Ranked& other) const { return other.rank - rank; }  // descending
};

TEST(CompareTo, UsesTheTypesOwnOrderAndATotalOrderForFloats) {
    EXPECT_LT(CompareTo(1, 2), 0);
    EXPECT_EQ(CompareTo(2u, 2u), 0);
    EXPECT_GT(CompareTo(Ranked{1}, Ranked{2}), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN sorts below every number and equal to itself. With plain < it would compare false both
    // ways against any number, which breaks the ordering a sort relies on.
    EXPECT_LT(CompareTo(nan, -1e30f), 0);
    EXPECT_GT(CompareTo(0.0f, nan), 0);
    EXPECT_EQ(CompareTo(nan, nan), 0);
}

}  // namespace
}  // namespace engine
