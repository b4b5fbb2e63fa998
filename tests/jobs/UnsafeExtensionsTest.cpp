// The raw-memory toolkit: fast removal, range removal and capacity growth of native storage,
// single values with their allocator in front, unmanaged arrays and views, copies between the
// kinds of storage, byte reinterpretation, and the byte-range check with its text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "host/render/SortContainer.h"
#include "host/render/UnmanagedArray.h"
#include "host/render/UnsafeArray.h"
#include "host/render/UnsafeExtensions.h"
#include "host/render/UnsafeStruct.h"
#include "platform/core/Errors.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::ManagedArray;
using engine::ManagedList;
using engine::NativeArray;
using engine::NativeList;
using engine::NativeMemory;

// A trivially copyable type has no destructor of its own, so leaving a scope frees nothing, and a
// copy repeats the fields bit for bit, pointer included. Storage must therefore be disposed
// explicitly, and through one copy alone.
static_assert(std::is_trivially_copyable_v<UnmanagedArray<int32_t>>);
static_assert(std::is_trivially_copyable_v<UnsafeArray<int32_t>>);
static_assert(std::is_trivially_copyable_v<SortContainer<int32_t>>);

using UnsafeExtensionsTest = engine::testing::LeakCheckedTest;

// The capacity equals the text's size, so the append fits exactly without growing. No terminator
// is stored, and the caller must dispose the list it gets.
NativeList<char> ListOf(const std::string& text) {
    NativeList<char> list(static_cast<int32_t>(text.size()), Allocator::Temp);
    list.AddRangeNoResize(text.data(), static_cast<int32_t>(text.size()));
    return list;
}

std::string TextOf(const char* data, int32_t length) {
    return std::string(data, length);
}

struct RemoveAtCase {
    int32_t index;
    char removed;
    // The whole remaining text in order, because a fast removal does not keep the order of the
    // elements.
    const char* left;
};

class RemoveAtFastCase : public engine::testing::LeakCheckedTestWithParam<RemoveAtCase> {};

// With index 1 in "abcd", 'b' is returned, 'd' moves from slot 3 to slot 1 and the length drops to
// 3, which gives "adc". With index 3 the removed element is the last one itself, so only the
// length changes.
TEST_P(RemoveAtFastCase, MovesTheLastElementIntoTheGap) {
    NativeList<char> list = ListOf("abcd");
    EXPECT_EQ(UnsafeExtensions::RemoveAtFast(list, GetParam().index), GetParam().removed);
    EXPECT_EQ(TextOf(list.GetUnsafePtr(), list.Length()), GetParam().left);
    list.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Abcd, RemoveAtFastCase,
                         ::testing::Values(RemoveAtCase{1, 'b', "adc"}, RemoveAtCase{3, 'd', "abc"},
                                           RemoveAtCase{0, 'a', "dbc"}),
                         [](const auto& info) {
                             return "Index" + std::to_string(info.param.index);
                         });

struct RangeCase {
    int32_t start;
    int32_t length;
    // All five characters, including those left behind past the shifted tail.
    const char* after;
};

class RemoveRangeCase : public engine::testing::LeakCheckedTestWithParam<RangeCase> {};

// Removing 2 elements at 1 from "abcde" moves "de" down to index 1, and the last two slots keep
// their old bytes: "adede". A range that reaches the end, 3 and 2, has no tail to move, so nothing
// changes. The caller must keep track of how many elements still count.
TEST_P(RemoveRangeCase, ShiftsTheTailAndKeepsTheLength) {
    NativeArray<char> array(5, Allocator::Temp);
    // Five bytes leave out the literal's terminator, for which the array has no room.
    std::memcpy(array.GetUnsafePtr(), "abcde", 5);
    UnsafeExtensions::RemoveRange(array, GetParam().start, GetParam().length);
    EXPECT_EQ(TextOf(array.GetUnsafePtr(), array.Length()), GetParam().after);
    array.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Abcde, RemoveRangeCase,
                         ::testing::Values(RangeCase{1, 2, "adede"}, RangeCase{3, 2, "abcde"},
                                           RangeCase{0, 4, "ebcde"}),
                         [](const auto& info) {
                             return "Start" + std::to_string(info.param.start) + "Length" +
                                    std::to_string(info.param.length);
                         });

TEST_F(UnsafeExtensionsTest, SetCapacityGrowsIntoClearedMemoryAndNeverShrinks) {
    NativeArray<int32_t> array(4, Allocator::Persistent);
    for (int32_t i = 0; i < 4; ++i) {
        array[i] = i + 1;
    }
    const int32_t* before = array.GetUnsafePtr();
    // A request below the present length leaves the same block and length in place, so pointers
    // into it stay valid.
    UnsafeExtensions::SetCapacity(array, 3, Allocator::Persistent);
    EXPECT_EQ(array.GetUnsafePtr(), before);
    EXPECT_EQ(array.Length(), 4);

    // Growth replaces the block and rewrites the handle in place: the new block comes from the
    // allocator passed here, not from the old one. Pointers taken earlier, such as `before`, must
    // not be used after this.
    UnsafeExtensions::SetCapacity(array, 8, Allocator::TempJob);
    EXPECT_EQ(array.Length(), 8);
    EXPECT_EQ(array.allocator(), Allocator::TempJob);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(array[i], i < 4 ? i + 1 : 0);
    }
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::Persistent), 0) << "the old array is disposed";
    // The one live block is the grown array, which is still in use.
    EXPECT_EQ(NativeMemory::LiveBlocks(Allocator::TempJob), 1);

    // Growing a view copies out of memory it does not own and frees none of it.
    NativeArray<int32_t> view = array.GetSubArray(0, 2);
    UnsafeExtensions::SetCapacity(view, 4, Allocator::Temp);
    EXPECT_EQ(view[1], 2);
    EXPECT_EQ(array[1], 2);
    // After growing, the view has a Temp block of its own, so both handles have to be disposed.
    view.Dispose();
    array.Dispose();
}

// The 64-bit field gives this type an alignment of 8, so its header is 8 bytes although the label
// needs only 4.
struct Wide {
    int64_t a;
    int32_t b;
};
// With an alignment of 4 the header is no larger than the label.
struct Narrow {
    int32_t a;
    char c;
};

template <class T>
void ExpectSingleValueBlock(size_t header) {
    T* value = UnsafeStruct::New<T>(Allocator::TempJob);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(UnsafeStruct::HeaderSize<T>(), header);
    // The value starts `header` bytes into the block, so the header has to be a multiple of the
    // type's alignment as well as large enough for the label.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(value) % alignof(T), 0u);
    int32_t label = 0;
    // The cast to bytes makes the subtraction count bytes instead of whole values of T. memcpy
    // then reads the label without treating that memory as an int32_t object.
    std::memcpy(&label, reinterpret_cast<const std::byte*>(value) - header, sizeof(label));
    EXPECT_EQ(label, static_cast<int32_t>(Allocator::TempJob));
    *value = T{};
    // No allocator is passed here; the label in front of the value records it. The pointer is
    // taken by reference and set to null, which is what makes the repeated call below harmless.
    UnsafeStruct::SafeDelete(value);
    EXPECT_EQ(value, nullptr);
    UnsafeStruct::SafeDelete(value);  // a second delete does nothing
}

TEST_F(UnsafeExtensionsTest, SingleValueBlocksCarryTheirLabelInFrontOfTheValue) {
    ExpectSingleValueBlock<Wide>(8);
    ExpectSingleValueBlock<Narrow>(4);
    // A char could stand at any address, but the header still has to hold the 4-byte label.
    ExpectSingleValueBlock<char>(4);
    EXPECT_EQ(NativeMemory::LiveBlocks(), 0);
}

TEST_F(UnsafeExtensionsTest, UnmanagedArraysOwnTheirBlockAndViewsFixTheirLength) {
    struct Twelve {
        int32_t v[3];
    };
    UnmanagedArray<Twelve> array(10, Allocator::Persistent);
    EXPECT_TRUE(array.IsCreated());
    EXPECT_EQ(array.length(), 10);
    // Index 10 is one past the last element: only its address is taken, nothing is read. Ten
    // elements of 12 bytes give the 120.
    EXPECT_EQ(reinterpret_cast<std::byte*>(array.AddressOf(10)) -
                  reinterpret_cast<std::byte*>(array.AddressOf(0)),
              120);
    array.Ref(9).v[2] = 5;
    EXPECT_EQ(array[9].v[2], 5);
    // These are integers, so their difference is in bytes, one 12-byte element, where a difference
    // of typed pointers would be 1.
    EXPECT_EQ(array.GetIntPtrAt(1) - array.GetIntPtrAt(0), 12);
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());
    // Dispose clears the length and the allocator along with the pointer, so a disposed array
    // cannot pass for one with elements.
    EXPECT_EQ(array.length(), 0);
    EXPECT_EQ(array.m_Allocator, Allocator::Invalid);

    NativeArray<int32_t> storage(3, Allocator::Temp);
    UnsafeArray<int32_t> view(storage);
    // Setting the length has no effect: the view keeps the 3 it took from its storage, so index 2
    // below is still in range.
    view.set_Length(1);
    EXPECT_EQ(view.Length(), 3);
    view.ElementAt(2) = 9;
    EXPECT_EQ(storage[2], 9);
    // The view borrows this block, so only the storage is disposed and the view must not be used
    // afterwards.
    storage.Dispose();
}

TEST_F(UnsafeExtensionsTest, CheckRangeTextNamesTheByteIndexAndSize) {
    // The expectations below need the range check to throw, so the test is skipped in a build
    // without container safety.
    SKIP_WITHOUT_CONTAINER_SAFETY();
    try {
        // Four elements of 4 bytes make 16 bytes. Three elements from index 2 end at (2 + 3) * 4 =
        // 20, and that end is the index the message names.
        UnsafeExtensions::CheckRange<int32_t, float>(4, 2, 3);
        ADD_FAILURE() << "20 bytes passed a 16-byte check";
    } catch (const engine::IndexOutOfRangeError& error) {
        EXPECT_STREQ(error.what(), "Byte index 20 is out of range of 16");
    }
    // Two elements from index 2 end at exactly 16, which is allowed because the end is exclusive.
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_NO_THROW((UnsafeExtensions::CheckRange<int32_t, float>(4, 2, 2)));
    EXPECT_NO_THROW(UnsafeExtensions::CheckRange(16, 16));
    EXPECT_THROW(UnsafeExtensions::CheckRange(17, 16), engine::IndexOutOfRangeError);

    // The indexed copy into a managed array applies it.
    ManagedArray<int32_t> destination(4);
    const int32_t source[3] = {1, 2, 3};
    // The numbers are the count, the destination index and the source index. Three ints written
    // from index 2 would end at byte 20 of 16.
    EXPECT_THROW(UnsafeExtensions::MemCpy(destination, source, 3, 2, 0),
                 engine::IndexOutOfRangeError);
}

TEST_F(UnsafeExtensionsTest, ToBytesIsALiveViewOfTheValue) {
    struct Sixteen {
        uint32_t a, b, c, d;
    } value{1, 2, 3, 4};
    // The array points into `value`, so it must not outlive it.
    NativeArray<uint8_t> bytes = UnsafeExtensions::ToBytes(value);
    EXPECT_EQ(bytes.Length(), 16);
    EXPECT_EQ(bytes.allocator(), Allocator::None);
    // On a little-endian machine byte 0 is the lowest byte of `a`, so 01 00 00 00 becomes ff 00 00
    // 00.
    bytes[0] = 0xff;
    EXPECT_EQ(value.a, 0xffu);
    bytes.Dispose();  // frees nothing
}

TEST_F(UnsafeExtensionsTest, CopiesBetweenManagedNativeAndRawStorage) {
    ManagedArray<int32_t> managed = ManagedArray<int32_t>::From({1, 2, 3});
    // The last slot is a marker: it stays -1 as long as no more than three elements are copied.
    int32_t raw[4] = {0, 0, 0, -1};
    UnsafeExtensions::MemCpy(raw, managed);
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(raw[3], -1);

    const int32_t back[3] = {7, 8, 9};
    UnsafeExtensions::MemCpy(managed, back);
    EXPECT_EQ(managed[0], 7);

    // Capacity 8 and length 2 differ on purpose: copying the capacity would write 16 bytes into
    // the 6 of `shorts`.
    NativeList<int16_t> list(8, Allocator::Temp);
    list.Add(5);
    list.Add(6);
    int16_t shorts[3] = {0, 0, -1};
    UnsafeExtensions::MemCpy(shorts, list);
    EXPECT_EQ(shorts[1], 6);
    EXPECT_EQ(shorts[2], -1) << "only the list's length is copied";

    // A managed list copies its count, not its capacity.
    ManagedList<int32_t> managedList = ManagedList<int32_t>::New(8);
    managedList.Add(4);
    managedList.Add(5);
    int32_t two[3] = {0, 0, -1};
    UnsafeExtensions::MemCpy(two, managedList);
    EXPECT_EQ(two[1], 5);
    EXPECT_EQ(two[2], -1);

    // Elements of another type land at T positions; a source index with no count copies the
    // rest of the source.
    ManagedArray<int32_t> ints(6);
    ManagedArray<int16_t> halves = ManagedArray<int16_t>::From({1, 2, 3, 4});
    // The destination index counts ints and the count is in shorts. The shorts 1 and 2 fill the
    // low and high half of int 1, which reads as 0x00020001 in little-endian order.
    UnsafeExtensions::MemCpy(ints, halves, 2, 1, 0);  // 2 shorts into int 1
    EXPECT_EQ(ints[1], 1 | (2 << 16));
    // With two numbers the first is the destination index, not a count. From source index 2 of 4
    // there are 2 shorts left, 4 bytes, so int 4 stays zero.
    UnsafeExtensions::MemCpy(ints, halves, 3, 2);  // shorts 2 and 3 into int 3
    EXPECT_EQ(ints[3], 3 | (4 << 16));
    EXPECT_EQ(ints[4], 0);

    // The value fills bytes, not elements: four bytes of 0xff read as -1, and four bytes of 1 read
    // as 0x01010101.
    UnsafeExtensions::MemSet(ints, 0xff);
    EXPECT_EQ(ints[5], -1);
    NativeArray<int32_t> native(2, Allocator::Temp);
    UnsafeExtensions::MemSet(native, 1);
    EXPECT_EQ(native[1], 0x01010101);
    int32_t out[2];
    UnsafeExtensions::MemCpy(out, native);
    EXPECT_EQ(out[0], 0x01010101);

    EXPECT_THROW(UnsafeExtensions::MemCpy(nullptr, managed), engine::NullReferenceError);
    // A default-constructed managed array is a null reference, so it throws instead of counting as
    // a source with no elements.
    EXPECT_THROW(UnsafeExtensions::MemCpy(raw, ManagedArray<int32_t>()),
                 engine::NullReferenceError);
    native.Dispose();
    list.Dispose();
}

TEST_F(UnsafeExtensionsTest, ByteReadsAreBoundsCheckedAndElementWritesLandInPlace) {
    ManagedArray<uint8_t> bytes = ManagedArray<uint8_t>::From({1, 0, 0, 0, 2, 0, 0, 0});
    int32_t value = 0;
    UnsafeExtensions::As(bytes, value);
    EXPECT_EQ(value, 1);
    // The offset counts bytes, so 4 reads the second int.
    UnsafeExtensions::As(bytes, value, 4);
    EXPECT_EQ(value, 2);
    // Four bytes from offset 5 would end at 9 of 8.
    EXPECT_THROW(UnsafeExtensions::As(bytes, value, 5), engine::IndexOutOfRangeError);
    EXPECT_THROW(UnsafeExtensions::As(bytes, value, -1), engine::IndexOutOfRangeError);
    EXPECT_THROW(UnsafeExtensions::As(ManagedArray<uint8_t>(), value), engine::NullReferenceError);

    NativeArray<uint8_t> native(8, Allocator::Temp);
    // Only byte 0 is written, so reading 9 as a 64-bit value also needs the other seven bytes to
    // be zero from the allocation.
    native[0] = 9;
    int64_t wide = 0;
    UnsafeExtensions::As(native, wide);
    EXPECT_EQ(wide, 9);

    int32_t slots[4] = {};
    // The index counts slots of the storage type, not of the written type: 8 bytes go in from byte
    // 4.
    UnsafeExtensions::WriteElementTAt(slots, int64_t{-1}, 1);  // covers slots 1 and 2
    EXPECT_EQ(slots[0], 0);
    EXPECT_EQ(slots[2], -1);
    EXPECT_EQ(slots[3], 0);
    ManagedArray<int16_t> managed(4);
    // Here the index counts shorts, so the low half, 1, goes to element 2 and the high half, 2, to
    // element 3.
    UnsafeExtensions::WriteElementTAt(managed, int32_t{0x00020001}, 2);
    EXPECT_EQ(managed[3], 2);

    const Wide stored{42, 7};
    EXPECT_EQ(UnsafeExtensions::FromIntPtr<Wide>(reinterpret_cast<intptr_t>(&stored)).a, 42);
    EXPECT_EQ(UnsafeExtensions::ToIntPtr(int32_t{-1}), intptr_t{-1}) << "sign-extended";

    UnsafeExtensions::GetElementRef(native, 3) = 4;
    EXPECT_EQ(UnsafeExtensions::GetReadOnlyElementRef(native, 3), 4);
    EXPECT_EQ(UnsafeExtensions::Ptr(native), native.GetUnsafePtr());
    native.Dispose();
}

TEST_F(UnsafeExtensionsTest, TypedAllocationUsesTheTypesAlignment) {
    auto* wide = UnsafeExtensions::Malloc<Wide>(Allocator::Temp);
    auto* bytes = UnsafeExtensions::Malloc<Wide>(64, Allocator::Temp);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % alignof(Wide), 0u);
    // An alignment of 32 is more than ordinary allocation promises on common 64-bit platforms, so
    // it has to be honoured explicitly.
    void* raw = UnsafeExtensions::Malloc(32, 32, Allocator::Persistent);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 32, 0u);
    // Free is told the allocator, so the caller has to remember which one each block came from.
    UnsafeExtensions::Free(wide, Allocator::Temp);
    UnsafeExtensions::Free(bytes, Allocator::Temp);
    UnsafeExtensions::Free(raw, Allocator::Persistent);
}

}  // namespace
}  // namespace KVRS::Rendering
