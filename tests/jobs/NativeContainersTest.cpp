// Native arrays and lists: ownership by label (views free nothing), shared list headers, sub-
// array and reinterpreted views, growth, and the container-safety checks with their texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

// Checks who owns native memory and what handles share. The containers must stay trivially
// copyable, so copying one copies a handle and nothing is freed by a destructor: an owner has to
// be disposed explicitly, or the fixture's teardown reports a live block. Sub-arrays,
// reinterpreted arrays and list views point into the owner's memory under the None label, or with
// a length of their own. Tests of index, range and capacity checks skip themselves in builds where
// those checks are off.
static_assert(std::is_trivially_copyable_v<NativeArray<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeList<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeList<int32_t>::ParallelWriter>);

using NativeArrayTest = testing::LeakCheckedTest;
using NativeListTest = testing::LeakCheckedTest;

TEST_F(NativeArrayTest, OwnedArrayIsClearedAndDisposeFreesAndEmptiesIt) {
    NativeArray<int64_t> array(6, Allocator::Persistent);
    EXPECT_TRUE(array.IsCreated());
    EXPECT_EQ(array.Length(), 6);
    EXPECT_EQ(array.allocator(), Allocator::Persistent);
    for (int32_t i = 0; i < array.Length(); ++i) {
        EXPECT_EQ(array[i], 0);
    }
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::Persistent), 1);
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());
    EXPECT_EQ(array.Length(), 0);
    EXPECT_EQ(array.allocator(), Allocator::Invalid);
}

TEST_F(NativeArrayTest, ViewsShareMemoryAndDisposingThemFreesNothing) {
    NativeArray<int32_t> owner(8, Allocator::TempJob);
    for (int32_t i = 0; i < 8; ++i) {
        owner[i] = i;
    }
    // Start 2 and length 3 cover owner[2] to owner[4], so sub[2] and owner[4] are the same int.
    NativeArray<int32_t> sub = owner.GetSubArray(2, 3);
    EXPECT_EQ(sub.Length(), 3);
    EXPECT_EQ(sub.allocator(), Allocator::None);
    EXPECT_EQ(sub[0], 2);
    sub[2] = 40;
    EXPECT_EQ(owner[4], 40);
    sub.Dispose();
    // The one block still counted is the owner's; disposing the view only let go of the view.
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::TempJob), 1);
    EXPECT_EQ(owner[4], 40);

    // 8 ints seen as 32 bytes; 32 bytes seen as 3 ten-byte records would leave 2 bytes out.
    NativeArray<uint8_t> bytes = owner.Reinterpret<uint8_t>();
    EXPECT_EQ(bytes.Length(), 32);
    // Writes the lowest byte of owner[0] on a little-endian machine; the other three bytes are
    // still 0, so the int reads 0x7f.
    bytes[0] = 0x7f;
    EXPECT_EQ(owner[0], 0x7f);
    struct Ten {
        uint8_t b[10];
    };
    EXPECT_EQ(bytes.Reinterpret<Ten>().Length(), 3);
    owner.Dispose();
}

TEST_F(NativeArrayTest, SafetyChecksIndicesAndSubRanges) {
    SKIP_WITHOUT_CONTAINER_SAFETY();
    NativeArray<int32_t> array(4, Allocator::Temp);
    // Caught by hand because EXPECT_THROW checks the type alone and the message text is part of
    // the contract here.
    try {
        (void)array[4];
        ADD_FAILURE() << "index 4 passed";
    } catch (const IndexOutOfRangeError& error) {
        EXPECT_STREQ(error.what(), "Index 4 is out of range of length 4");
    }
    EXPECT_THROW((void)array[-1], IndexOutOfRangeError);
    // 3 + 2 = 5 runs past length 4, while the empty range at 4 below ends exactly at the length
    // and is allowed.
    EXPECT_THROW(array.GetSubArray(3, 2), ArgumentOutOfRangeError);
    EXPECT_NO_THROW(array.GetSubArray(4, 0));
    NativeArray<uint8_t> bytes = array.Reinterpret<uint8_t>();
    // Bytes 1 to 8 lie inside the 16 and would make two whole ints, so what gets refused is the
    // start, which is not aligned for int32_t.
    EXPECT_THROW(bytes.GetSubArray(1, 8).Reinterpret<int32_t>(), ArgumentError);
    array.Dispose();
}

TEST_F(NativeListTest, CopiesShareOneLengthAndGrowthKeepsTheElements) {
    NativeList<int32_t> list(2, Allocator::Persistent);
    NativeList<int32_t> copy = list;
    // Even values go in through list and odd ones through copy. Starting from capacity 2 the
    // storage has to grow on the way, and each handle must see growth caused by the other.
    for (int32_t i = 0; i < 9; ++i) {
        (i % 2 == 0 ? list : copy).Add(i * 10);
    }
    EXPECT_EQ(list.Length(), 9);
    EXPECT_EQ(copy.Length(), 9);
    EXPECT_GE(list.Capacity(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(copy[i], i * 10);
    }
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::Persistent), 2) << "header and storage";
    list.Dispose();
}

TEST_F(NativeListTest, RemoveAtSwapBackRangesAndViews) {
    NativeList<int32_t> list(8, Allocator::Temp);
    const int32_t values[] = {1, 2, 3, 4};
    list.AddRangeNoResize(values, 4);
    // Taken while the list holds four elements, so its length stays 4 when the removal below
    // shortens the list.
    NativeArray<int32_t> view = list.AsArray();
    list.RemoveAtSwapBack(0);  // 4, 2, 3
    EXPECT_EQ(list.Length(), 3);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(view.Length(), 4) << "a view keeps the length it was made with";
    list.AddNoResize(9);
    EXPECT_EQ(list[3], 9);
    // Clear resets the length alone; the storage and its capacity of 8 remain for reuse.
    list.Clear();
    EXPECT_EQ(list.Length(), 0);
    EXPECT_EQ(list.Capacity(), 8);
    list.Dispose();
    EXPECT_FALSE(list.IsCreated());
}

TEST_F(NativeListTest, SafetyRefusesAppendsPastTheCapacity) {
    SKIP_WITHOUT_CONTAINER_SAFETY();
    NativeList<int32_t> list(1, Allocator::Temp);
    // Fills the only slot, so the next append would need length 2 with capacity 1.
    list.AddNoResize(1);
    try {
        list.AddNoResize(2);
        ADD_FAILURE() << "append past the capacity passed";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Length 2 exceeds capacity 1");
    }
    EXPECT_THROW(list.AsParallelWriter().AddNoResize(3), InvalidOperationError);
    list.Dispose();
}

TEST_F(NativeListTest, ViewLabelsHandOutNoMemory) {
    // Unlike the index checks, these refusals are expected in every build, so this test has no
    // skip.
    EXPECT_THROW(NativeList<int32_t>(4, Allocator::None), ArgumentError);
    EXPECT_THROW(NativeArray<int32_t>(-1, Allocator::Temp), ArgumentError);
}

}  // namespace
}  // namespace engine
