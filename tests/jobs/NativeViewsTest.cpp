// Native views of managed arrays and lists, the native stack and output cell, engine objects
// held by instance id, the one-byte boolean, and textures copied for jobs with their texel
// reads.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/render/ManagedNativeArray.h"
#include "host/render/NativeArrayHandle.h"
#include "host/render/NativeArrayHandleScope.h"
#include "host/render/NativeStack.h"
#include "host/render/NativeStrut.h"
#include "host/render/NativeTexture.h"
#include "host/render/ObjectRef.h"
#include "host/render/UnsafeExtensions.h"
#include "host/render/bytebool.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/PinTable.h"
#include "platform/render/Texture2D.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {
namespace {

using engine::Allocator;
using engine::ManagedArray;
using engine::ManagedList;
using engine::MemoryOptions;
using engine::PinTable;

// Covers the rendering side's small native wrappers and what each leaves behind after Dispose.
// Handles over managed storage either pin it, and must be disposed to release the pin, or hold a
// bare pointer and rely on the array living on. The stack and the output cell own native blocks,
// object references store only an instance id and look the object up on each Get, and textures are
// copied into a native array that texel reads index. All wrappers asserted here must stay
// trivially copyable, so cleanup is explicit and the fixture checks for leftover blocks and pins.
static_assert(std::is_trivially_copyable_v<ManagedNativeArray<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeArrayHandle<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeArrayHandleScope<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeStack<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeStack<int32_t>::ParallelWriter>);
static_assert(std::is_trivially_copyable_v<NativeStrut<int32_t>>);
static_assert(std::is_trivially_copyable_v<NativeTexture>);
static_assert(std::is_trivially_copyable_v<bytebool> && sizeof(bytebool) == 1);

using NativeViewsTest = engine::testing::LeakCheckedTest;

TEST_F(NativeViewsTest, ManagedNativeArrayOfLengthZeroIsCreatedButEmpty) {
    ManagedNativeArray<int32_t> empty(0);
    EXPECT_TRUE(empty.IsCreated());
    EXPECT_EQ(empty.length(), 0);
    // With no elements there is nothing to pin, so the pointer is null and the handle is 0, the
    // value that stands for no pin.
    const PinnedArray<int32_t> pinned = empty;
    EXPECT_EQ(pinned.ptr, nullptr);
    EXPECT_EQ(pinned.length(), 0);
    EXPECT_EQ(pinned.handle, 0u);
    empty.Dispose();

    ManagedNativeArray<int32_t> never;
    EXPECT_FALSE(never.IsCreated());
    EXPECT_EQ(never.length(), 0);
    // Without storage the missing array is reported, not the index, even though index 0 would be
    // out of range too.
    EXPECT_THROW(never.AddressOf(0), engine::NullReferenceError);
}

TEST_F(NativeViewsTest, ManagedNativeArrayChecksAddressesAndOutlivesNothingButItsPin) {
    ManagedNativeArray<int32_t> array(4);
    array[3] = 9;
    EXPECT_EQ(*array.AddressOf(3), 9);
    // These are addresses as integers, so neighbours differ by the 4 bytes of an int32_t and not
    // by 1.
    EXPECT_EQ(array.GetIntPtrAt(1) - array.GetIntPtrAt(0), 4);
    EXPECT_THROW(array.AddressOf(4), engine::IndexOutOfRangeError);
    EXPECT_THROW(array.AddressOf(-1), engine::IndexOutOfRangeError);
    const engine::NativeArray<int32_t> native = array;
    EXPECT_EQ(native.Length(), 4);
    EXPECT_EQ(native.allocator(), Allocator::None);

    // Becomes a second holder of the same storage and has to be taken before Dispose, after which
    // array no longer refers to it.
    ManagedArray<int32_t> storage = array;  // the storage itself
    EXPECT_EQ(storage[3], 9);
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());
    EXPECT_EQ(PinTable::Count(), 0);
    EXPECT_EQ(storage[3], 9) << "whoever still holds the array keeps it";
}

TEST_F(NativeViewsTest, ListHandleViewsTheBackingArrayAtThatMoment) {
    ManagedList<int32_t> list = ManagedList<int32_t>::New(8);
    for (int32_t v : {1, 2, 3}) {
        list.Add(v);
    }
    NativeArrayHandle<int32_t> handle = UnsafeExtensions::ToNativeArrayHandleNoAlloc(list);
    EXPECT_EQ(handle.Length(), 3);
    // The handle reports the list's count of 3, but the array it converts to spans the whole
    // capacity of 8.
    EXPECT_EQ(static_cast<engine::NativeArray<int32_t>>(handle).Length(), 8);
    // Values 4 to 8 fill slots 3 to 7 of the viewed array, which is why handle[7] reads 8 further
    // down; only 9 forces the move.
    for (int32_t v = 4; v <= 9; ++v) {
        list.Add(v);  // the ninth element moves the list to a new backing array
    }
    // Lands in the new backing array, so the old slot 0 still holds 1.
    list[0] = 100;
    EXPECT_EQ(handle[0], 1) << "the view keeps the old storage";
    EXPECT_EQ(handle[7], 8);
    handle.Dispose();
    EXPECT_FALSE(handle.IsCreated());
    EXPECT_EQ(handle.Length(), 3) << "the length survives Dispose";
    EXPECT_EQ(PinTable::Count(), 0);
}

TEST_F(NativeViewsTest, PointerHandlesHoldNoPinAndScopesEmptyCompletely) {
    ManagedArray<int32_t> array = ManagedArray<int32_t>::From({5, 6});
    NativeArrayHandle<int32_t> raw = UnsafeExtensions::ToNativeArrayNoAlloc(array);
    // Nothing keeps the array alive for raw, so the array variable has to outlive each use of it.
    EXPECT_EQ(PinTable::Count(), 0);
    EXPECT_EQ(raw[1], 6);
    raw.Dispose();
    EXPECT_TRUE(raw.IsCreated()) << "a pointer handle is left as it is";
    // An empty array gives a handle that is not created, whereas a missing array raises.
    EXPECT_EQ(UnsafeExtensions::ToNativeArrayNoAlloc(ManagedArray<int32_t>(0)).IsCreated(), false);
    EXPECT_THROW(UnsafeExtensions::ToNativeArrayNoAlloc(ManagedArray<int32_t>()),
                 engine::NullReferenceError);

    // Built directly from the array, the handle takes a pin, unlike the one from
    // ToNativeArrayNoAlloc above, and needs its Dispose.
    NativeArrayHandle<int32_t> pinned(array);
    EXPECT_EQ(PinTable::Count(), 1);
    pinned.Dispose();
    EXPECT_FALSE(pinned.IsCreated());
    EXPECT_EQ(pinned.Length(), 2);

    NativeArrayHandleScope<int32_t> scope(array);
    EXPECT_EQ(scope.container[0], 5);
    scope.Dispose();
    EXPECT_FALSE(scope.container.IsCreated());
    // A scope also resets its length, while the disposed handle above still reports 2.
    EXPECT_EQ(scope.m_Length, 0);
    EXPECT_EQ(scope.m_Handle, 0u);

    engine::ManagedArray2D<int32_t> grid(2, 3);
    grid(1, 2) = 12;
    // A grid is flattened row by row: (1, 2) with three columns is 1 * 3 + 2 = 5.
    NativeArrayHandle<int32_t> flat(grid);
    EXPECT_EQ(flat.Length(), 6);
    EXPECT_EQ(flat[5], 12);
    flat.Dispose();
    EXPECT_EQ(PinTable::Count(), 0);
}

TEST_F(NativeViewsTest, NativeStackPushesPopsAndShowsItsValidPart) {
    // The elements start out uninitialized, so the test reads only slots it has pushed.
    NativeStack<char> stack(4, Allocator::TempJob, MemoryOptions::UninitializedMemory);
    stack.Clear();
    stack.Push('a');
    stack.Push('b');
    EXPECT_EQ(stack.Pop(), 'b');
    EXPECT_EQ(stack.Length(), 1);
    // Covers the live elements only: one of the four slots, without the popped 'b'.
    const engine::NativeArray<char> valid = stack.GetValidArray();
    ASSERT_EQ(valid.Length(), 1);
    EXPECT_EQ(valid[0], 'a');
    // The writer works on the stack's own buffer and length, so its Push shows up in
    // stack.Length().
    const NativeStack<char>::ParallelWriter writer = stack.AsParallelWriter();
    writer.Push('c');
    EXPECT_EQ(stack.Length(), 2);
    EXPECT_EQ(writer.Pop(), 'c');
    stack.Dispose();
    EXPECT_FALSE(stack.buffer.IsCreated());
    stack.Dispose();  // disposes only what is still created
}

TEST_F(NativeViewsTest, NativeStrutIsAlwaysAClearedPersistentCell) {
    // Both arguments are overridden: a Temp, uninitialized request still yields a zeroed
    // Persistent block, which has to be disposed.
    NativeStrut<int64_t> cell(Allocator::Temp, MemoryOptions::UninitializedMemory);
    EXPECT_EQ(cell.value(), 0);
    EXPECT_EQ(cell.buffer.allocator(), Allocator::Persistent);
    cell.set_value(-3);
    EXPECT_EQ(cell.value(), -3);
    cell.Dispose();
}

// Makes MarkDestroyed callable from the test, so an object can be destroyed while a shared_ptr
// still holds its memory.
class Widget : public engine::Object {
public:
    void Destroy() { MarkDestroyed(); }
};
// A sibling type of Widget that supplies a live instance id of the wrong type.
class Gadget : public engine::Object {};

TEST_F(NativeViewsTest, ObjectRefFindsLiveObjectsOfItsTypeOnly) {
    auto widget = std::make_shared<Widget>();
    auto gadget = std::make_shared<Gadget>();
    const ObjectRef<Widget> ref = widget;
    EXPECT_EQ(ref.id, widget->GetInstanceID());
    EXPECT_EQ(ref.Get(), widget);
    EXPECT_EQ(ref.GetHashCode(), widget->GetInstanceID());
    // Id 0 means no object: null converts to it, and looking it up gives null instead of raising.
    EXPECT_EQ(ObjectRef<Widget>(nullptr).id, 0);
    EXPECT_EQ(ObjectRef<Widget>(0).Get(), nullptr);

    // Building a reference from a bare id checks no type; the mismatch comes out only when Get
    // finds a Gadget.
    const ObjectRef<Widget> wrongType(gadget->GetInstanceID());
    EXPECT_THROW(wrongType.Get(), engine::InvalidCastError);
    EXPECT_TRUE(ref.Equals(std::any(ObjectRef<Widget>(widget->GetInstanceID()))));
    // Equals does not answer false for a foreign argument: an empty any raises a null-reference
    // error and another reference type a cast error.
    EXPECT_THROW(ref.Equals(std::any()), engine::NullReferenceError);
    EXPECT_THROW(ref.Equals(std::any(ObjectRef<Gadget>(gadget))), engine::InvalidCastError);
    EXPECT_TRUE(ref == ObjectRef<Widget>(widget.get()));
    EXPECT_TRUE(ref != wrongType);

    // Saved now because the last check looks the id up after the widget itself has been released.
    const int32_t id = widget->GetInstanceID();
    widget->Destroy();
    // The pointer is still non-null here, but a destroyed object converts to id 0 like null does.
    EXPECT_EQ(ObjectRef<Widget>(widget).id, 0);
    EXPECT_EQ(ref.Get(), nullptr) << "a destroyed object is no object";
    widget.reset();
    EXPECT_EQ(ObjectRef<Widget>(id).Get(), nullptr);
}

TEST_F(NativeViewsTest, ByteboolReadsAnyNonZeroByteAsTrueAndStoresOne) {
    bytebool flag;
    // Written straight into the byte, since set_value would store 1 and never leave a 2 to read.
    flag.m_Value = 2;
    EXPECT_TRUE(flag.value());
    EXPECT_TRUE(static_cast<bool>(flag));
    flag.set_value(true);
    EXPECT_EQ(flag.m_Value, 1);
    flag = false;
    EXPECT_EQ(flag.m_Value, 0);
    EXPECT_EQ(bytebool(true).m_Value, 1);
}

// Texel (x, y) holds r = x mod 256, g = y, b = x / 256.
std::shared_ptr<engine::Texture2D> CoordinateTexture(int32_t width, int32_t height) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    // Widening before the multiplication keeps the texel count from overflowing int32_t.
    std::vector<engine::Color32> texels(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // A byte channel ends at 255, so x is split over two of them: x = 300 gives r = 44 and
            // b = 1.
            texels[static_cast<size_t>(y) * width + x] =
                engine::Color32(static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y),
                                static_cast<uint8_t>(x / 256), 255);
        }
    }
    texture->SetPixels32(texels);
    return texture;
}

// Undoes CoordinateTexture's encoding: r = 44 and b = 1 give 44 + 256 = 300. Adding 0.5 before the
// cast rounds to nearest, as 17 / 255 * 255 may come out just below 17 and would be cut to 16.
glm::ivec2 TexelCoordinates(const glm::vec4& color) {
    return {static_cast<int32_t>(color.x * 255.0f + 0.5f) +
                256 * static_cast<int32_t>(color.z * 255.0f + 0.5f),
            static_cast<int32_t>(color.y * 255.0f + 0.5f)};
}

TEST_F(NativeViewsTest, NativeTextureCopiesTheTexelsWithTheirSizes) {
    auto texture = CoordinateTexture(256, 128);
    NativeTexture copy(texture.get());
    // The reciprocal width and height come first, then the sizes themselves. The comparison can be
    // exact because powers of two have exact float reciprocals.
    EXPECT_EQ(copy.texelSize, glm::vec4(1.0f / 256, 1.0f / 128, 256, 128));
    EXPECT_EQ(copy.colors.Length(), 32768);
    EXPECT_EQ(copy.colors.allocator(), Allocator::Persistent);
    EXPECT_EQ(TexelCoordinates(UnsafeExtensions::Load(copy, glm::ivec2(17, 100))),
              glm::ivec2(17, 100));
    copy.Dispose();
    EXPECT_THROW(NativeTexture{nullptr}, engine::NullReferenceError);
    // This texture exists but was created with false as its last argument, and copying it fails
    // with a different error than null does.
    engine::Texture2D locked(2, 2, false);
    EXPECT_THROW(NativeTexture{&locked}, engine::InvalidOperationError);
}

TEST_F(NativeViewsTest, LoadScalesEachByteToTheUnitRange) {
    engine::NativeArray<engine::Color32> colors(6, Allocator::Temp);
    // Texel (1, 1) with a row width of 3 is index 1 * 3 + 1 = 4.
    colors[4] = engine::Color32(255, 0, 128, 64);
    const glm::vec4 texel = UnsafeExtensions::Load(colors, glm::ivec3(1, 1, 3));  // row width 3
    // The divisor is 255, not 256, so a full byte becomes exactly 1.0.
    EXPECT_EQ(texel, glm::vec4(1.0f, 0.0f, 128.0f / 255.0f, 64.0f / 255.0f));
    colors.Dispose();
}

struct SampleCase {
    glm::vec2 uv;
    glm::ivec2 texel;
};

class SampleNearest : public engine::testing::LeakCheckedTestWithParam<SampleCase> {};

// Encodes each texel's position in its colour, so the sampled colour tells which texel was read.
TEST_P(SampleNearest, ReachesTheTexelUnderTheCoordinate) {
    auto texture = CoordinateTexture(256, 128);
    NativeTexture copy(texture.get());
    EXPECT_EQ(TexelCoordinates(UnsafeExtensions::Sample(copy, GetParam().uv)), GetParam().texel);
    copy.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Corners, SampleNearest,
                         ::testing::Values(SampleCase{{0.5f, 0.5f}, {127, 63}},
                                           SampleCase{{1.0f, 1.0f}, {255, 127}},
                                           SampleCase{{0.0f, 0.0f}, {0, 0}},
                                           SampleCase{{0.25f, 0.75f}, {63, 95}}),
                         [](const auto& info) {
                             // Names such as Texel127x63 come from the expected texel, so two
                             // cases with the same texel would clash, as GoogleTest needs unique
                             // names.
                             return "Texel" + std::to_string(info.param.texel.x) + "x" +
                                    std::to_string(info.param.texel.y);
                         });

}  // namespace
}  // namespace KVRS::Rendering
