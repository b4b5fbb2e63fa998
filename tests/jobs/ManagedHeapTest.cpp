// The managed heap's stand-in: checked arrays and two-dimensional arrays, lists that replace
// their backing array as they grow, and pins that keep a block alive after every handle to it
// is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/core/Errors.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/ManagedList.h"
#include "platform/jobs/PinTable.h"
#include "tests/jobs/LeakCheck.h"

namespace engine {
namespace {

using ManagedHeapTest = testing::LeakCheckedTest;

// Exercises managed arrays, grids and lists as handles that may refer to a block or to nothing. A
// missing handle raises a null-reference error on use, while an existing one checks each index
// against its length, or a list against its count. Pins are a second kind of owner: the table
// keeps a block alive under a non-zero id until that id is released. Each test must release the
// pins it takes, because the fixture's teardown expects an empty table.
TEST_F(ManagedHeapTest, ArraysHoldDefaultsAndCheckEveryAccess) {
    ManagedArray<int32_t> array(3);
    EXPECT_EQ(array.Length(), 3);
    EXPECT_EQ(array[2], 0);
    array[1] = 5;
    EXPECT_EQ(array.data()[1], 5);
    EXPECT_THROW(array[3], IndexOutOfRangeError);
    EXPECT_THROW(array[-1], IndexOutOfRangeError);
    EXPECT_THROW(ManagedArray<int32_t>(-1), ArgumentError);

    ManagedArray<int32_t> missing;
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.data(), nullptr);
    EXPECT_THROW(missing.Length(), NullReferenceError);
    EXPECT_THROW(missing[0], NullReferenceError);

    // Empty and missing are different states: this one has a non-null data pointer, the
    // default-constructed one above has none.
    ManagedArray<int32_t> empty(0);
    EXPECT_NE(empty.data(), nullptr) << "an empty array still has a block";
    EXPECT_EQ(ManagedArray<int32_t>::FromBlock(array.block()), array);
}

TEST_F(ManagedHeapTest, TwoDimensionalArraysAreStoredRowByRow) {
    ManagedArray2D<int32_t> grid(2, 3);
    EXPECT_EQ(grid.Length(), 6);
    EXPECT_EQ(grid.GetLength(0), 2);
    EXPECT_EQ(grid.GetLength(1), 3);
    grid(1, 0) = 7;
    // Row 1, column 0 of a grid three columns wide lies at 1 * 3 + 0 = 3.
    EXPECT_EQ(grid.data()[3], 7);
    // Flattened, (0, 3) would be index 3 of 6 and pass, so each dimension has to be checked by
    // itself.
    EXPECT_THROW(grid(0, 3), IndexOutOfRangeError);
    // 65536 * 65536 is 2^32, which does not fit the int32_t length.
    EXPECT_THROW(ManagedArray2D<int32_t>(1 << 16, 1 << 16), ArgumentError);
}

TEST_F(ManagedHeapTest, ListsGrowIntoNewBackingArraysWhilePinnedOldOnesStay) {
    ManagedList<int32_t> list = ManagedList<int32_t>::New();
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(1);
    EXPECT_EQ(list.Capacity(), 4);
    const uint64_t pin = PinTable::Pin(list.BackingArray().pinTarget());
    // This raw pointer stays usable after the fifth Add only because the pin above holds the array
    // that the list then drops.
    const int32_t* old = list.BackingArray().data();
    for (int32_t i = 2; i <= 5; ++i) {
        list.Add(i);
    }
    EXPECT_EQ(list.Count(), 5);
    // The first Add took the capacity from 0 to 4; the fifth finds it full and doubles it to 8.
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_NE(list.BackingArray().data(), old);
    EXPECT_EQ(old[0], 1) << "the pin keeps the replaced array alive";
    EXPECT_THROW(list[5], IndexOutOfRangeError) << "the list checks against its count";
    EXPECT_TRUE(PinTable::Release(pin));

    ManagedList<int32_t> missing;
    EXPECT_THROW(missing.Count(), NullReferenceError);
    EXPECT_THROW(missing.Add(1), NullReferenceError);
}

TEST_F(ManagedHeapTest, PinsHoldTheirBlockUntilReleasedOnce) {
    uint64_t first = 0;
    int32_t* data = nullptr;
    {
        ManagedArray<int32_t> array = ManagedArray<int32_t>::From({4, 5, 6});
        first = PinTable::Pin(array.pinTarget());
        data = array.data();
    }
    EXPECT_EQ(data[2], 6) << "alive through the pin alone";
    EXPECT_NE(PinTable::Target(first), nullptr);
    const uint64_t second = PinTable::Pin(std::make_shared<int>(1));
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(PinTable::Count(), 2);
    EXPECT_TRUE(PinTable::Release(first));
    // An id is good for one release; a repeat returns false instead of raising, as does 0, which
    // is no pin's id.
    EXPECT_FALSE(PinTable::Release(first));
    EXPECT_FALSE(PinTable::Release(0));
    EXPECT_EQ(PinTable::Target(first), nullptr);
    EXPECT_TRUE(PinTable::Release(second));
    EXPECT_THROW(PinTable::Pin(nullptr), NullReferenceError);
}

}  // namespace
}  // namespace engine
