// Pinned containers: fixed-capacity lists, stacks and queues whose header sits in a shared
// pinned cell, pinned arrays and their views, disposal of both pins, the null-reference error
// of a handle without a header, and the argument checks of the safety build with their texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "host/render/PinnedArray.h"
#include "host/render/PinnedList.h"
#include "host/render/PinnedQueue.h"
#include "host/render/PinnedReference.h"
#include "host/render/PinnedStack.h"
#include "platform/core/Errors.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/PinTable.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::NativeArray;
using engine::PinTable;

// The handles can be copied as plain bytes and have no destructor of their own making, so nothing
// is released when one goes out of scope: the tests have to call Dispose explicitly.
static_assert(std::is_trivially_copyable_v<PinnedReference<int32_t>>);
static_assert(std::is_trivially_copyable_v<PinnedArray<int32_t>>);
static_assert(std::is_trivially_copyable_v<PinnedList<int32_t>>);
static_assert(std::is_trivially_copyable_v<PinnedList<int32_t>::ParallelWriter>);
static_assert(std::is_trivially_copyable_v<PinnedStack<int32_t>>);
static_assert(std::is_trivially_copyable_v<PinnedStack<int32_t>::ParallelWriter>);
static_assert(std::is_trivially_copyable_v<PinnedQueue<int32_t>>);
static_assert(sizeof(PinnedArray<int32_t>) <= 32 && sizeof(PinnedList<int32_t>) <= 32);

using PinnedContainersTest = engine::testing::LeakCheckedTest;

TEST_F(PinnedContainersTest, ListFillsSlotsInOrderAndClearKeepsTheirBytes) {
    PinnedList<int32_t> list(4);
    // The count covers the whole pin table, so the exact number also relies on no earlier test
    // having left a pin behind.
    EXPECT_EQ(PinTable::Count(), 2) << "header cell and storage";
    EXPECT_EQ(list.length(), 0);
    for (int32_t v : {10, 11, 12, 13}) {
        list.AddNoResize(v);
    }
    EXPECT_EQ(list.length(), 4);
    EXPECT_EQ(list[3], 13);
    list.Clear();
    // Clear only resets the length, so this add goes to slot 0 again.
    list.AddNoResize(20);
    EXPECT_EQ(list[0], 20);
    // Slot 1 is beyond the length of 1 but within the capacity of 4, and the indexer still reads
    // it.
    EXPECT_EQ(list[1], 11) << "cleared slots keep their old value";
    list.Dispose();
    EXPECT_EQ(PinTable::Count(), 0);
}

TEST_F(PinnedContainersTest, CopiesAndParallelWritersShareOneLength) {
    PinnedList<int32_t> list(8);
    // This copies the handle, not the elements. Both handles refer to the same header cell, so an
    // add through either one, or through a parallel writer, changes the length that both report.
    PinnedList<int32_t> copy = list;
    copy.AddNoResize(1);
    EXPECT_EQ(list.length(), 1);
    list.AsParallelWriter().AddNoResize(2);
    EXPECT_EQ(list.length(), 2);
    EXPECT_EQ(copy.length(), 2);
    EXPECT_EQ(copy[1], 2);

    // The view takes the length at the moment of the call, 2 here, while the list grows to 5
    // afterwards. Code that needs the new elements has to convert again.
    NativeArray<int32_t> view = list.ConvertToNativeArray();
    const int32_t more[3] = {3, 4, 5};
    list.AddRangeNoResize(more, 3);
    EXPECT_EQ(view.Length(), 2) << "the view keeps its length";
    EXPECT_EQ(list.length(), 5);
    EXPECT_EQ(list[4], 5);
    EXPECT_EQ(more[0], 3);
    SortContainer<int32_t> sortView = list.AsSortContainer();
    EXPECT_EQ(sortView.length(), 5);
    // The sort container points at the list's own storage, so sorting through it would reorder the
    // list itself.
    EXPECT_EQ(sortView.ptr, list.ptr());
    list.Dispose();
}

TEST_F(PinnedContainersTest, StackPopsTheTopAndTheSlotKeepsItsBytes) {
    PinnedStack<char> stack(4);
    stack.Push('a');
    stack.AsParallelWriter().Push('b');
    EXPECT_EQ(stack.Peek(), 'b');
    EXPECT_EQ(stack.Pop(), 'b');
    EXPECT_EQ(stack.length(), 1);
    // Pop lowered the length to 1 and left the popped byte in slot 1, which the indexer can still
    // reach.
    EXPECT_EQ(stack[1], 'b');
    EXPECT_EQ(stack.Peek(), 'a');
    stack.Dispose();
}

TEST_F(PinnedContainersTest, QueueIsARingWhoseDequeuedSlotsAreZeroed) {
    PinnedQueue<char> queue(3);
    queue.Enqueue('a');
    queue.Enqueue('b');
    queue.Enqueue('c');
    EXPECT_EQ(queue.Dequeue(), 'a');
    // The indexer addresses raw slots, not positions counted from the front: slot 0 held the
    // dequeued 'a' and now reads 0.
    EXPECT_EQ(queue[0], 0);
    // With 'b' and 'c' in slots 1 and 2, the next write position wraps round to slot 0, the one
    // just freed.
    queue.Enqueue('d');
    EXPECT_EQ(queue.Peek(), 'b');
    EXPECT_EQ(queue.m_Data.value().Count(), 3);
    EXPECT_EQ(queue.m_Data.value().Capacity(), 3);
    EXPECT_EQ(queue[0], 'd');
    queue.Clear();
    queue.Enqueue('e');
    EXPECT_EQ(queue[0], 'e') << "a cleared queue starts at slot 0 again";
    // Clear resets the positions without zeroing the slots, unlike Dequeue, so 'b' is still there.
    EXPECT_EQ(queue[1], 'b');
    queue.Dispose();
    EXPECT_EQ(PinTable::Count(), 0);
}

TEST_F(PinnedContainersTest, SubArraysAreViewsThatReleaseNothing) {
    PinnedArray<int32_t> parent(10);
    for (int32_t i = 0; i < 10; ++i) {
        parent[i] = i;
    }
    // The view covers parent elements 2, 3 and 4, so view[1] below is parent[3].
    PinnedArray<int32_t> view = parent.GetSubArray(2, 3);
    // A zero handle means that the view holds no pin, which is why its Dispose leaves the parent
    // usable.
    EXPECT_EQ(view.handle, 0u);
    EXPECT_EQ(view[0], 2);
    view[1] = 30;
    EXPECT_EQ(parent[3], 30);
    view.Dispose();
    EXPECT_EQ(parent[3], 30);
    // The one remaining pin is the parent's storage. An array has no header cell, so it takes one
    // pin where a list takes two.
    EXPECT_EQ(PinTable::Count(), 1);

    NativeArray<int32_t> source(4, Allocator::Temp);
    source[3] = 7;
    // The four source elements go to the start of the parent, replacing the 2 and the 30 there.
    // The source may be shorter than the parent, and the parent keeps its length of 10.
    parent.CopyForm(source);
    EXPECT_EQ(parent[3], 7);
    EXPECT_EQ(parent[2], 0);
    EXPECT_EQ(parent.ConvertToNativeArray().Length(), 10);
    source.Dispose();

    parent.Dispose();
    // A disposed array answers false here, whereas the handles with a header cell throw from the
    // same call.
    EXPECT_FALSE(parent.IsCreated());
    EXPECT_EQ(parent.length(), 0);
}

TEST_F(PinnedContainersTest, ReferenceBoxesOneValue) {
    PinnedReference<double> box;
    EXPECT_FALSE(box.IsCreated());
    box.Create();
    EXPECT_EQ(box.value(), 0.0);
    box.set_value(2.5);
    EXPECT_EQ(*box.valuePtr(), 2.5);
    box.Dispose();
    EXPECT_FALSE(box.IsCreated());
}

// Runs the same test for each of the three handles whose fields sit behind a header cell.
template <class Handle>
class HandleWithoutHeader : public engine::testing::LeakCheckedTest {};

using HeaderedHandles =
    ::testing::Types<PinnedList<int32_t>, PinnedStack<int32_t>, PinnedQueue<int32_t>>;
TYPED_TEST_SUITE(HandleWithoutHeader, HeaderedHandles);

TYPED_TEST(HandleWithoutHeader, RaisesNullReferenceForItsHeaderFields) {
    TypeParam never;
    EXPECT_THROW(never.ptr(), engine::NullReferenceError);
    EXPECT_THROW(never.IsCreated(), engine::NullReferenceError);
    TypeParam disposed(2);
    EXPECT_TRUE(disposed.IsCreated());
    disposed.Dispose();
    // Dispose puts the handle back into the state of one that never had a header, so IsCreated
    // throws instead of returning false. It cannot be used to ask whether such a handle was
    // disposed.
    EXPECT_THROW(disposed.IsCreated(), engine::NullReferenceError);
    never.Dispose();  // nothing to release
}

TEST_F(PinnedContainersTest, HandleWithoutHeaderReportsNoLength) {
    PinnedList<int32_t> list;
    EXPECT_THROW(list.length(), engine::NullReferenceError);
    PinnedStack<int32_t> stack;
    EXPECT_THROW(stack.length(), engine::NullReferenceError);
}

// Returns a marker text when nothing is thrown, so a missing check fails the comparison with a
// readable message. Exceptions not derived from std::exception pass through.
template <class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

TEST_F(PinnedContainersTest, SafetyAppliesTheCapacityChecksWithTheirTexts) {
    SKIP_WITHOUT_CONTAINER_SAFETY();
    PinnedList<int32_t> list(1);
    list.AddNoResize(1);
    // The message names the length the add would have led to, 1 + 1 = 2, not the current one.
    EXPECT_EQ(MessageOf([&] { list.AddNoResize(2); }), "Length 2 exceeds capacity Capacity 1");
    EXPECT_THROW(list.AsParallelWriter().AddNoResize(2), engine::InvalidOperationError);
    const int32_t two[2] = {1, 2};
    EXPECT_THROW(list.AddRangeNoResize(two, 2), engine::InvalidOperationError);
    // The capacity comes first and the required length second, the reverse of their order in the
    // message.
    EXPECT_EQ(MessageOf([] { PinnedList<int32_t>::Container::CheckSufficientCapacity(4, 5); }),
              "Length 5 exceeds capacity Capacity 4");
    list.Dispose();

    PinnedQueue<int32_t> queue(1);
    queue.Enqueue(1);
    EXPECT_EQ(MessageOf([&] { queue.Enqueue(2); }), "Size 2 exceeds capacity Capacity 1");
    queue.Dispose();

    PinnedStack<int32_t> stack(2);
    EXPECT_THROW(stack.Pop(), engine::IndexOutOfRangeError) << "an empty stack";
    stack.Dispose();
}

TEST_F(PinnedContainersTest, SafetyAppliesTheSubArrayAndCopyChecks) {
    SKIP_WITHOUT_CONTAINER_SAFETY();
    PinnedArray<int32_t> array(10);
    // EXPECT_THROW would check only the type. The catch block also compares the parameter name and
    // text, and ADD_FAILURE covers the case where nothing is thrown.
    try {
        array.GetSubArray(-1, 2);
        ADD_FAILURE();
    } catch (const engine::ArgumentOutOfRangeError& error) {
        EXPECT_EQ(error.paramName(), "start");
        EXPECT_STREQ(error.what(), "start must be >= 0");
    }
    try {
        array.GetSubArray(8, 3);
        ADD_FAILURE();
    } catch (const engine::ArgumentOutOfRangeError& error) {
        EXPECT_EQ(error.paramName(), "length");
        // Both ranges in the text include their last index: start 8 with length 3 ends at 8 + 3 -
        // 1 = 10, and ten elements end at 9.
        EXPECT_STREQ(error.what(),
                     "sub array range 8-10 is outside the range of the native array 0-9");
    }
    // The largest range that still fits from index 7: 7 + 3 equals the length of 10.
    EXPECT_NO_THROW(array.GetSubArray(7, 3));

    NativeArray<int32_t> tooLong(11, Allocator::Temp);
    EXPECT_THROW(array.CopyForm(tooLong), engine::ArgumentError);
    tooLong.Dispose();
    EXPECT_THROW(array[10], engine::IndexOutOfRangeError);
    array.Dispose();
}

// The cases fill these fields by position, so their order has to match the rows below.
struct CopyArguments {
    int32_t srcLength, srcIndex, dstLength, dstIndex, length;
    bool valid;
};

class CopyArgumentCheck : public engine::testing::LeakCheckedTestWithParam<CopyArguments> {};

TEST_P(CopyArgumentCheck, RefusesRangesOutsideEitherArray) {
    SKIP_WITHOUT_CONTAINER_SAFETY();
    const CopyArguments& a = GetParam();
    // An array without storage is enough, because the check works on the numbers passed to it.
    PinnedArray<int32_t> array;
    if (a.valid) {
        EXPECT_NO_THROW(
            array.CheckCopyArguments(a.srcLength, a.srcIndex, a.dstLength, a.dstIndex, a.length));
    } else {
        EXPECT_THROW(
            array.CheckCopyArguments(a.srcLength, a.srcIndex, a.dstLength, a.dstIndex, a.length),
            engine::ArgumentError);
    }
}

// An index equal to the length is accepted for an empty array (0, 0) but refused for a source of 4
// at index 4, even when nothing is copied. The last two rows overrun one side each: 2 + 3 = 5
// exceeds the source length of 4, then the destination length of 4.
INSTANTIATE_TEST_SUITE_P(
    Ranges, CopyArgumentCheck,
    ::testing::Values(CopyArguments{4, 0, 4, 0, 4, true}, CopyArguments{0, 0, 0, 0, 0, true},
                      CopyArguments{4, 3, 4, 2, 1, true}, CopyArguments{4, 0, 4, 0, -1, false},
                      CopyArguments{4, -1, 4, 0, 1, false}, CopyArguments{4, 4, 4, 0, 0, false},
                      CopyArguments{4, 0, 4, 5, 0, false}, CopyArguments{4, 2, 8, 0, 3, false},
                      CopyArguments{8, 0, 4, 2, 3, false}),
    [](const auto& info) {
        // The index keeps the names unique, as GoogleTest requires: Valid0, Invalid3.
        return (info.param.valid ? "Valid" : "Invalid") + std::to_string(info.index);
    });

}  // namespace
}  // namespace KVRS::Rendering
