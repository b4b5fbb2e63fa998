// Byte copies into pinned and managed-native arrays (source elements of another type land at
// the destination's element positions), resizing of pinned arrays, re-allocation of arrays and
// native arrays to a required capacity, and disposal of containers that may not exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "host/render/ArrayExtensions.h"
#include "host/render/ManagedNativeArray.h"
#include "host/render/PinnedArray.h"
#include "host/render/PinnedExtension.h"
#include "platform/core/Errors.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/jobs/PinTable.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::ManagedArray;
using engine::NativeArray;
using engine::NativeList;
using engine::NativeParallelHashMap;
using engine::PinTable;

using ContainerCopiesTest = engine::testing::LeakCheckedTest;

// Copies the elements out through the raw pointer, so a whole array can be compared with a vector
// in one expectation.
template <class T>
std::vector<T> ElementsOf(const PinnedArray<T>& array) {
    return std::vector<T>(array.ptr, array.ptr + array.length());
}

// Fills an array with 0, 1, 2 and so on up to length - 1. The caller owns the result and has to
// dispose it.
template <class T>
PinnedArray<T> Numbered(int32_t length) {
    PinnedArray<T> array(length);
    for (int32_t i = 0; i < length; ++i) {
        array[i] = static_cast<T>(i);
    }
    return array;
}

TEST_F(ContainerCopiesTest, NativeSourcesFillTheDestinationFromItsIndex) {
    PinnedArray<float> floats(10);
    NativeArray<float> three(3, Allocator::Temp);
    three[0] = 1.0f;
    three[1] = 2.0f;
    three[2] = 3.0f;
    // Three floats from index 7 end exactly on the last of the ten elements.
    PinnedExtension::MemCpy(floats, three, 7);
    EXPECT_EQ(ElementsOf(floats), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));

    PinnedArray<int32_t> ints(10);
    NativeArray<glm::vec4> wide(2, Allocator::Temp);
    wide[0] = glm::vec4(1.0f);
    wide[1] = glm::vec4(2.0f);
    PinnedExtension::MemCpy(ints, wide, 1);  // 32 bytes over elements 1 to 8
    // Elements 0 and 9 frame the copied range and must stay 0. Those inside hold the raw bits of
    // floats, so they are only checked for not being 0.
    EXPECT_EQ(ints[0], 0);
    EXPECT_NE(ints[1], 0);
    EXPECT_NE(ints[8], 0);
    EXPECT_EQ(ints[9], 0);

    NativeList<int32_t> list(8, Allocator::Temp);
    list.Add(-1);
    list.Add(-2);
    // The capacity is 8 but only two elements are used. They land on 8 and 9; copying the capacity
    // would run past the end of the ten elements.
    PinnedExtension::MemCpy(ints, list, 8);  // the list's two used elements
    EXPECT_EQ(ints[9], -2);

    // The numbers are destination index, source index and element count. Bits are copied without
    // conversion, so ints[0] receives the bit pattern of 2.0f.
    PinnedExtension::MemCpy(ints, three.Reinterpret<int32_t>(), 0, 1, 2);
    EXPECT_EQ(ints[0], three.Reinterpret<int32_t>()[1]);
    const int16_t shorts[4] = {1, 2, 3, 4};
    // The source index and the count are in shorts, the destination index in ints. Shorts 3 and 4
    // share ints[2], the first in the low half: 3 + 4 * 65536 = 262147.
    PinnedExtension::MemCpy(ints, shorts, 2, 2, 2);
    EXPECT_EQ(ints[2], 3 | (4 << 16));
    list.Dispose();
    wide.Dispose();
    three.Dispose();
    floats.Dispose();
    ints.Dispose();
}

TEST_F(ContainerCopiesTest, ValueWritesCoverAsManyElementsAsTheValueSpans) {
    PinnedArray<int32_t> ints(8);
    // The value is 16 bytes, so it covers four ints, elements 2 to 5. The index counts destination
    // elements, not whole vectors.
    PinnedExtension::WriteElementTAt(ints, glm::ivec4(5, 6, 7, 8), 2);
    EXPECT_EQ(ElementsOf(ints), (std::vector<int32_t>{0, 0, 5, 6, 7, 8, 0, 0}));

    ManagedNativeArray<int32_t> managed(4);
    PinnedExtension::WriteElementTAt(managed, glm::ivec2(1, 2), 2);
    EXPECT_EQ(managed[3], 2);
    // Index 4 is one past the end of the four elements.
    EXPECT_THROW(PinnedExtension::WriteElementTAt(managed, 1, 4), engine::IndexOutOfRangeError);
    ints.Dispose();
    managed.Dispose();
}

TEST_F(ContainerCopiesTest, ManagedNativeDestinationsCheckTheirIndex) {
    ManagedNativeArray<int32_t> destination(4);
    ManagedNativeArray<int32_t> source(2);
    source[0] = 8;
    source[1] = 9;
    PinnedExtension::MemCpy(destination, source, 2);
    EXPECT_EQ(destination[3], 9);
    EXPECT_THROW(PinnedExtension::MemCpy(destination, source, 4), engine::IndexOutOfRangeError);
    // A default-constructed array has no storage, which is reported as a null reference even
    // though the index is 0.
    EXPECT_THROW(PinnedExtension::MemCpy(ManagedNativeArray<int32_t>(), source, 0),
                 engine::NullReferenceError);
    destination.Dispose();
    source.Dispose();
}

TEST_F(ContainerCopiesTest, PinnedSourceWithAnIndexCopiesTheRestOfTheSource) {
    PinnedArray<int32_t> source = Numbered<int32_t>(4);
    PinnedArray<int32_t> destination(6);
    // The last argument is the source index, and the amount copied is the source length minus that
    // index, here 4 - 0 = 4 elements.
    PinnedExtension::MemCpy(destination, source, 0, 0);
    EXPECT_EQ(ElementsOf(destination), (std::vector<int32_t>{0, 1, 2, 3, 0, 0}));
    PinnedExtension::MemCpy(destination, source, 4, 2);  // elements 2 and 3 only
    EXPECT_EQ(ElementsOf(destination), (std::vector<int32_t>{0, 1, 2, 3, 2, 3}));
    // Source index 4 equals the source length, so 0 elements are copied and the 3 from the
    // previous copy stays.
    PinnedExtension::MemCpy(destination, source, 5, 4);  // nothing left to copy
    EXPECT_EQ(destination[5], 3);
    source.Dispose();
    destination.Dispose();
}

struct ResizeCase {
    int32_t newLength;
    std::vector<int32_t> after;
};

class PinnedResize : public engine::testing::LeakCheckedTestWithParam<ResizeCase> {};

TEST_P(PinnedResize, KeepsTheLeadingElements) {
    PinnedArray<int32_t> array = Numbered<int32_t>(4);
    array[0] = 10;
    // A new handle shows that the array was pinned anew. That happens for lengths of 1 and more,
    // while 0 and negative lengths leave the array untouched. A pin count of 1 shows that the old
    // pin was released.
    const uint64_t before = array.handle;
    PinnedExtension::Resize(array, GetParam().newLength);
    EXPECT_EQ(ElementsOf(array), GetParam().after);
    EXPECT_EQ(PinTable::Count(), 1);
    EXPECT_EQ(array.handle != before, GetParam().newLength >= 1);
    array.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Lengths, PinnedResize,
                         ::testing::Values(ResizeCase{8, {10, 1, 2, 3, 0, 0, 0, 0}},
                                           ResizeCase{2, {10, 1}}, ResizeCase{0, {10, 1, 2, 3}},
                                           ResizeCase{-3, {10, 1, 2, 3}}),
                         [](const auto& info) {
                             const int32_t n = info.param.newLength;
                             // Test names may not contain a minus sign, so -3 becomes "ToMinus3".
                             return (n < 0 ? "ToMinus" : "To") + std::to_string(n < 0 ? -n : n);
                         });

TEST_F(ContainerCopiesTest, ResizingAViewReleasesNothingOfItsParent) {
    PinnedArray<int32_t> parent = Numbered<int32_t>(6);
    PinnedArray<int32_t> view = parent.GetSubArray(2, 2);
    // The view moves to memory of its own. Its third element is 0 and not the parent's 4, so only
    // the view's two elements were copied. The two pins are the parent's and the resized view's.
    PinnedExtension::Resize(view, 3);
    EXPECT_EQ(ElementsOf(view), (std::vector<int32_t>{2, 3, 0}));
    EXPECT_EQ(PinTable::Count(), 2);
    EXPECT_EQ(parent[2], 2);
    view.Dispose();
    parent.Dispose();
}

TEST_F(ContainerCopiesTest, NativeReAllocationKeepsAMatchingArrayAndClearsANewOne) {
    NativeArray<int32_t> array(16, Allocator::Temp);
    array[0] = 5;
    // A matching length is enough to keep the array, even though it is a Temp one and new arrays
    // come from Persistent.
    EXPECT_FALSE(ArrayExtensions::ReAllocateIfNeeded(array, 16));
    EXPECT_EQ(array[0], 5);
    EXPECT_TRUE(ArrayExtensions::ReAllocateIfNeeded(array, 32));
    EXPECT_EQ(array.Length(), 32);
    EXPECT_EQ(array.allocator(), Allocator::Persistent);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(array[i], 0);
    }
    // The replaced 16-element block was freed by the call, so the caller has nothing left to
    // dispose for it.
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(Allocator::Temp), 0);
    NativeArray<int32_t> never;
    // An array that was never created counts as needing allocation even for length 0, and is
    // created afterwards.
    EXPECT_TRUE(ArrayExtensions::ReAllocateIfNeeded(never, 0));
    EXPECT_TRUE(never.IsCreated());
    ArrayExtensions::TryDispose(never);
    ArrayExtensions::TryDispose(array);
    // The second call finds the array already disposed and does nothing.
    ArrayExtensions::TryDispose(array);
}

TEST_F(ContainerCopiesTest, ManagedReAllocationAndResizeLeaveTheOldArrayAlone) {
    ManagedArray<int32_t> result;
    // A null array is replaced by a new one of the asked length, delivered through result.
    EXPECT_TRUE(ArrayExtensions::ReAllocateIfNeeded(ManagedArray<int32_t>(), 3, result));
    EXPECT_EQ(result.Length(), 3);
    EXPECT_TRUE(ArrayExtensions::ResizeIfNeeded(ManagedArray<int32_t>(), 3, result));
    EXPECT_EQ(result[2], 0);
    // An empty array differs from a null one: it already has length 0, so both calls return false
    // and hand back the same array.
    const ManagedArray<int32_t> empty(0);
    EXPECT_FALSE(ArrayExtensions::ReAllocateIfNeeded(empty, 0, result));
    EXPECT_EQ(result, empty);
    EXPECT_FALSE(ArrayExtensions::ResizeIfNeeded(empty, 0, result));
    EXPECT_EQ(result, empty);

    const ManagedArray<int32_t> numbers = ManagedArray<int32_t>::From({1, 2, 3});
    // Resizing copies what fits: growing to 5 keeps 1, 2, 3 and adds zeros, while shrinking to 2
    // below keeps 1, 2.
    ASSERT_TRUE(ArrayExtensions::ResizeIfNeeded(numbers, 5, result));
    EXPECT_EQ(std::vector<int32_t>(result.data(), result.data() + 5),
              (std::vector<int32_t>{1, 2, 3, 0, 0}));
    ASSERT_TRUE(ArrayExtensions::ResizeIfNeeded(numbers, 2, result));
    EXPECT_EQ(std::vector<int32_t>(result.data(), result.data() + 2), (std::vector<int32_t>{1, 2}));
    // Any other length gives a new array here, a shorter one included, and its elements are 0.
    ASSERT_TRUE(ArrayExtensions::ReAllocateIfNeeded(numbers, 2, result));
    EXPECT_EQ(result[0], 0) << "nothing is copied";
    EXPECT_EQ(numbers[2], 3);
    EXPECT_THROW(ArrayExtensions::ResizeIfNeeded(numbers, -1, result), engine::ArgumentError);
}

// Calling TryDispose twice on the same container must be harmless, for lists and hash maps alike.
TEST_F(ContainerCopiesTest, TryDisposeDisposesOnce) {
    NativeList<int32_t> list(4, Allocator::Persistent);
    NativeParallelHashMap<glm::ivec2, int32_t> map(4, Allocator::Persistent);
    ArrayExtensions::TryDispose(list);
    ArrayExtensions::TryDispose(list);
    ArrayExtensions::TryDispose(map);
    ArrayExtensions::TryDispose(map);
    EXPECT_FALSE(list.IsCreated());
    EXPECT_FALSE(map.IsCreated());
}

}  // namespace
}  // namespace KVRS::Rendering
