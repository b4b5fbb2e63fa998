// A fixed-length array on the managed heap held at a fixed address by a pin, or a view into
// memory someone else keeps alive (pin handle 0). A plain value; one owner disposes it.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "host/render/ContainerDetail.h"
#include "host/render/ContainerTexts.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"
#include "platform/jobs/PinTable.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {

namespace detail {

// The argument checks of the pinned containers, with the texts of ContainerTexts.h.
void CheckGetSubArrayArguments(int32_t start, int32_t length, int32_t containerLength);
void CheckCopyArguments(int32_t srcLength, int32_t srcIndex, int32_t dstLength, int32_t dstIndex,
                        int32_t length);

}  // namespace detail

template <class T>
struct PinnedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    uint64_t handle = 0;  // pin of the storage; 0 for a view
    T* ptr = nullptr;     // element 0
    int32_t m_Length = 0;

    PinnedArray() = default;
    // New zero-filled storage of `length` elements, pinned.
    explicit PinnedArray(int32_t length) {
        engine::ManagedArray<T> storage(length);
        handle = engine::PinTable::Pin(storage.pinTarget());
        ptr = storage.data();
        m_Length = length;
    }
    // A view over memory the caller keeps alive.
    PinnedArray(T* ptr_, int32_t length) : ptr(ptr_), m_Length(length) {}

    int32_t length() const { return m_Length; }
    bool IsCreated() const { return ptr != nullptr; }

    T* AddressOf(int32_t index) const { return ptr + index; }
    intptr_t GetIntPtrAt(int32_t index) const {
        return reinterpret_cast<intptr_t>(AddressOf(index));
    }
    T& Ref(int32_t index) const {
        CheckRange(index);
        return ptr[index];
    }
    T& operator[](int32_t index) const {
        CheckRange(index);
        return ptr[index];
    }

    // A view of elements start .. start + subLength - 1 that owns no pin.
    PinnedArray GetSubArray(int32_t start, int32_t subLength) const {
        if constexpr (engine::kContainerSafety) {
            CheckGetSubArrayArguments(start, subLength);
        }
        return PinnedArray(ptr + start, subLength);
    }

    // A native array over the storage that owns nothing.
    engine::NativeArray<T> ConvertToNativeArray() const {
        return engine::NativeArray<T>::ConvertExistingData(ptr, m_Length, engine::Allocator::None);
    }

    // The source's elements into elements 0 onwards; the source must not be longer.
    void CopyForm(const engine::NativeArray<T>& source) {
        CopyFromStorage(source.GetUnsafeReadOnlyPtr(), source.Length());
    }
    void CopyForm(const engine::NativeList<T>& source) {
        CopyFromStorage(source.GetUnsafeReadOnlyPtr(), source.Length());
    }

    // Releases the pin (a view holds none, so its parent stays usable) and empties this copy.
    void Dispose() {
        engine::PinTable::Release(handle);
        handle = 0;
        ptr = nullptr;
        m_Length = 0;
    }

    // Checks only with container safety switched on.
    void CheckRange(int32_t index) const { engine::CheckIndex(index, m_Length); }
    void CheckNull() const {}
    void CheckGetSubArrayArguments(int32_t start, int32_t length) const {
        detail::CheckGetSubArrayArguments(start, length, m_Length);
    }
    void CheckCopyArguments(int32_t srcLength, int32_t srcIndex, int32_t dstLength,
                            int32_t dstIndex, int32_t length) const {
        detail::CheckCopyArguments(srcLength, srcIndex, dstLength, dstIndex, length);
    }

private:
    void CopyFromStorage(const T* source, int32_t sourceLength) {
        if constexpr (engine::kContainerSafety) {
            CheckCopyArguments(sourceLength, 0, m_Length, 0, sourceLength);
        }
        detail::CopyBytes(ptr, source, detail::BytesOf<T>(sourceLength));
    }
};

}  // namespace KVRS::Rendering
