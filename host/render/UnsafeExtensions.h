// The raw-memory toolkit of the render runtime: labelled allocation, block copies and fills
// between managed arrays, native arrays, native lists and raw pointers, reinterpretation of
// bytes, element addresses and references, fast removal and capacity growth, allocation-free
// views of managed arrays and lists, and texel reads of RGBA colour arrays.
//
// Nothing here checks indices, counts or sizes except under container safety (CheckRange),
// with three exceptions that cost one comparison: a null address or a negative byte count in
// a copy raises, and byte reads of managed byte arrays (As) are bounds-checked because those
// bytes often come from files.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "host/render/ContainerDetail.h"
#include "host/render/NativeArrayHandle.h"
#include "host/render/NativeTexture.h"
#include "platform/core/Color32.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/ManagedList.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"
#include "platform/jobs/NativeMemory.h"

namespace KVRS::Rendering {

class UnsafeExtensions {
public:
    // ---- Allocation ----------------------------------------------------------------------

    static void* Malloc(int64_t size, int32_t alignment, engine::Allocator allocator) {
        return engine::NativeMemory::Allocate(size, alignment, allocator);
    }
    static void Free(void* memory, engine::Allocator allocator) {
        engine::NativeMemory::Free(memory, allocator);
    }
    // `size` counts bytes, not elements.
    template <class T>
    static T* Malloc(int64_t size, engine::Allocator allocator) {
        return static_cast<T*>(engine::NativeMemory::Allocate(size, alignof(T), allocator));
    }
    template <class T>
    static T* Malloc(engine::Allocator allocator) {
        return Malloc<T>(static_cast<int64_t>(sizeof(T)), allocator);
    }

    // ---- Block copies and fills ----------------------------------------------------------

    // The whole source array (length x size(T) bytes) to `destination`.
    template <class T>
    static void MemCpy(void* destination, const engine::ManagedArray<T>& source) {
        detail::CopyBytes(destination, detail::FirstElement(source),
                          detail::BytesOf<T>(source.Length()));
    }
    // Fills the whole destination array from `source`.
    template <class T>
    static void MemCpy(const engine::ManagedArray<T>& destination, const void* source) {
        detail::CopyBytes(detail::FirstElement(destination), source,
                          detail::BytesOf<T>(destination.Length()));
    }
    template <class T>
    static void MemCpy(void* destination, const engine::NativeArray<T>& source) {
        detail::CopyBytes(destination, source.GetUnsafeReadOnlyPtr(),
                          detail::BytesOf<T>(source.Length()));
    }
    template <class T>
    static void MemCpy(void* destination, const engine::NativeList<T>& source) {
        detail::CopyBytes(destination, source.GetUnsafeReadOnlyPtr(),
                          detail::BytesOf<T>(source.Length()));
    }
    // The list's elements in use (its count), not the slots behind them.
    template <class T, class U>
    static void MemCpy(T* destination, const engine::ManagedList<U>& source) {
        detail::CopyBytes(destination, detail::FirstElement(source.BackingArray()),
                          detail::BytesOf<U>(source.Count()));
    }
    // `count` U elements from `sourceptr` + `sourceIndex` to element `destinationIndex`.
    template <class T, class U>
    static void MemCpy(const engine::ManagedArray<T>& destination, const U* sourceptr,
                       int32_t count, int32_t destinationIndex, int32_t sourceIndex) {
        if constexpr (engine::kContainerSafety) {
            CheckRange<T, U>(destination.Length(), destinationIndex, count);
        }
        detail::CopyBytes(
            detail::Offset(detail::FirstElement(destination), destinationIndex, sizeof(T)),
            detail::Offset(sourceptr, sourceIndex, sizeof(U)), detail::BytesOf<U>(count));
    }
    template <class T, class U>
    static void MemCpy(const engine::ManagedArray<T>& destination,
                       const engine::ManagedArray<U>& source, int32_t count,
                       int32_t destinationIndex, int32_t sourceIndex) {
        MemCpy(destination, static_cast<const U*>(detail::FirstElement(source)), count,
               destinationIndex, sourceIndex);
    }
    // The rest of the source from `sourceIndex` (length - sourceIndex elements, never past
    // its end).
    template <class T, class U>
    static void MemCpy(const engine::ManagedArray<T>& destination,
                       const engine::ManagedArray<U>& source, int32_t destinationIndex,
                       int32_t sourceIndex) {
        const int32_t count = std::max(0, source.Length() - std::max(0, sourceIndex));
        MemCpy(destination, source, count, destinationIndex, sourceIndex);
    }

    template <class T>
    static void MemSet(const engine::ManagedArray<T>& destination, uint8_t value) {
        detail::FillBytes(detail::FirstElement(destination), value,
                          detail::BytesOf<T>(destination.Length()));
    }
    template <class T>
    static void MemSet(const engine::NativeArray<T>& destination, uint8_t value) {
        detail::FillBytes(destination.GetUnsafePtr(), value,
                          detail::BytesOf<T>(destination.Length()));
    }

    // ---- Reinterpretation and element writes ---------------------------------------------

    // The size(T) bytes at `offset` read as a T; raises IndexOutOfRangeError when the array is
    // too short and NullReferenceError when it is missing.
    template <class T>
    static void As(const engine::ManagedArray<uint8_t>& source, T& destination,
                   int32_t offset = 0) {
        static_assert(std::is_trivially_copyable_v<T>);
        CheckByteRead(source.Length(), offset, sizeof(T));
        std::memcpy(&destination, source.data() + offset, sizeof(T));
    }
    // Element 0 of the bytes viewed as an array of T.
    template <class T>
    static void As(const engine::NativeArray<uint8_t>& source, T& destination) {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (engine::kContainerSafety) {
            CheckRange(static_cast<int64_t>(sizeof(T)), source.Length());
        }
        detail::CopyBytes(&destination, source.GetUnsafeReadOnlyPtr(), sizeof(T));
    }

    // A copy of the T stored at `address`.
    template <class T>
    static T FromIntPtr(intptr_t address) {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        detail::CopyBytes(&value, reinterpret_cast<const void*>(address), sizeof(T));
        return value;
    }
    static intptr_t ToIntPtr(int32_t value) { return static_cast<intptr_t>(value); }
    static intptr_t ToIntPtr(int64_t value) { return static_cast<intptr_t>(value); }

    // The value's own bytes as a view: writes through it change the value.
    template <class T>
    static engine::NativeArray<uint8_t> ToBytes(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return engine::NativeArray<uint8_t>::ConvertExistingData(reinterpret_cast<uint8_t*>(&value),
                                                                 static_cast<int32_t>(sizeof(T)),
                                                                 engine::Allocator::None);
    }

    // The bytes of `source` stored at the place of element `destinationIndex` of a T array.
    template <class T, class U>
    static void WriteElementTAt(T* destination, const U& source, int32_t destinationIndex) {
        static_assert(std::is_trivially_copyable_v<U>);
        detail::CopyBytes(detail::Offset(destination, destinationIndex, sizeof(T)), &source,
                          sizeof(U));
    }
    template <class T, class U>
    static void WriteElementTAt(const engine::ManagedArray<T>& destination, const U& source,
                                int32_t destinationIndex) {
        if constexpr (engine::kContainerSafety) {
            CheckRange<T, U>(destination.Length(), destinationIndex, 1);
        }
        WriteElementTAt(detail::FirstElement(destination), source, destinationIndex);
    }

    // ---- Addresses of native storage -----------------------------------------------------

    template <class T>
    static T* Ptr(const engine::NativeArray<T>& array) {
        return array.GetUnsafePtr();
    }
    template <class T>
    static T* Ptr(const engine::NativeList<T>& list) {
        return list.GetUnsafePtr();
    }
    template <class T>
    static const T* ReadOnlyPtr(const engine::NativeArray<T>& array) {
        return array.GetUnsafeReadOnlyPtr();
    }
    template <class T>
    static const T* ReadOnlyPtr(const engine::NativeList<T>& list) {
        return list.GetUnsafeReadOnlyPtr();
    }
    template <class T>
    static T& GetElementRef(const engine::NativeArray<T>& array, int32_t index) {
        engine::CheckIndex(index, array.Length());
        return Ptr(array)[index];
    }
    template <class T>
    static const T& GetReadOnlyElementRef(const engine::NativeArray<T>& array, int32_t index) {
        engine::CheckIndex(index, array.Length());
        return ReadOnlyPtr(array)[index];
    }

    // ---- Editing native lists and arrays -------------------------------------------------

    // Removes element `index` by moving the last element into its place; returns it.
    template <class T>
    static T RemoveAtFast(engine::NativeList<T>& list, int32_t index) {
        engine::CheckIndex(index, list.Length());
        T* data = list.GetUnsafePtr();
        const T removed = data[index];
        const int32_t last = list.Length() - 1;
        if (last != index) {
            data[index] = data[last];
        }
        list.RemoveAtSwapBack(last);
        return removed;
    }

    // Moves the tail behind start + length down to start; the array keeps its length, so the
    // last `length` elements keep their old contents.
    template <class T>
    static void RemoveRange(engine::NativeArray<T>& array, int32_t start, int32_t length) {
        const int64_t tail = int64_t{array.Length()} - (int64_t{start} + length);
        if (tail >= 1) {
            T* data = array.GetUnsafePtr();
            detail::MoveBytes(data + start, data + start + length, detail::BytesOf<T>(tail));
        }
    }

    // Grows the array to `newCapacity` cleared elements keeping its contents; never shrinks.
    // The old array is disposed (which frees nothing when it is a view).
    template <class T>
    static void SetCapacity(engine::NativeArray<T>& array, int32_t newCapacity,
                            engine::Allocator allocator) {
        if (array.Length() >= newCapacity) {
            return;
        }
        engine::NativeArray<T> grown(newCapacity, allocator, engine::MemoryOptions::ClearMemory);
        detail::CopyBytes(grown.GetUnsafePtr(), array.GetUnsafeReadOnlyPtr(),
                          detail::BytesOf<T>(array.Length()));
        array.Dispose();
        array = grown;
    }

    // ---- Range checks (container safety only) --------------------------------------------

    // Raises IndexOutOfRangeError when destinationIndex x size(T) + sourceLength x size(U)
    // exceeds length x size(T) bytes.
    template <class T, class U>
    static void CheckRange(int32_t length, int32_t destinationIndex, int32_t sourceLength) {
        if constexpr (engine::kContainerSafety) {
            const int64_t byteIndex =
                detail::BytesOf<T>(destinationIndex) + detail::BytesOf<U>(sourceLength);
            const int64_t byteSize = detail::BytesOf<T>(length);
            if (byteIndex > byteSize) {
                ThrowByteIndex(byteIndex, byteSize);
            }
        }
    }
    static void CheckRange(int64_t sourceOffset, int64_t destinationSize) {
        if constexpr (engine::kContainerSafety) {
            if (sourceOffset > destinationSize) {
                ThrowByteIndex(sourceOffset, destinationSize);
            }
        }
    }

    // ---- Allocation-free views -----------------------------------------------------------

    // A raw-pointer handle over the array (no pin: the caller keeps the array alive and in
    // place while the handle is used).
    template <class T>
    static NativeArrayHandle<T> ToNativeArrayNoAlloc(const engine::ManagedArray<T>& array) {
        return NativeArrayHandle<T>(detail::FirstElement(array), array.Length());
    }
    // Pins the list's backing array; the handle's length is the list's count.
    template <class T>
    static NativeArrayHandle<T> ToNativeArrayHandleNoAlloc(const engine::ManagedList<T>& list) {
        return NativeArrayHandle<T>(list);
    }

    // ---- Texel reads (nearest texel, nothing checked) ------------------------------------

    // Texel coords.y x coords.z + coords.x, the third component being the row width.
    static glm::vec4 Load(const engine::NativeArray<engine::Color32>& colors,
                          const glm::ivec3& coords);
    static glm::vec4 Load(const NativeTexture& texture, const glm::ivec2& coords);
    // uv in 0..1 reaches texels 0 .. width - 1 and 0 .. height - 1.
    static glm::vec4 Sample(const NativeTexture& texture, const glm::vec2& uv);

private:
    [[noreturn]] static void ThrowByteIndex(int64_t byteIndex, int64_t byteSize);
    static void CheckByteRead(int32_t length, int32_t offset, size_t size);
};

}  // namespace KVRS::Rendering
