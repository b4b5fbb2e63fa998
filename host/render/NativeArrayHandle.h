// Native-array views of managed arrays and lists without copying: the handle pins the viewed
// array (or wraps a raw pointer that the caller keeps alive) and reports a length of its own.
#pragma once

#include <cstdint>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/ManagedList.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering {

template <class T>
struct NativeArrayHandle {
    engine::NativeArray<T> container;  // the view, no allocator
    uint64_t m_Handle = 0;             // pin of the viewed array; 0 for a raw pointer
    int32_t m_Length = 0;

    NativeArrayHandle() = default;

    // All of `array`; a missing array raises NullReferenceError.
    explicit NativeArrayHandle(const engine::ManagedArray<T>& array)
        : NativeArrayHandle(array.Length(), array.pinTarget(), array.data(), array.Length()) {}

    // All elements of a two-dimensional array, row by row.
    explicit NativeArrayHandle(const engine::ManagedArray2D<T>& array)
        : NativeArrayHandle(array.Length(), array.pinTarget(), array.data(), array.Length()) {}

    // `length` elements at `ptr`; nothing is pinned.
    NativeArrayHandle(T* ptr, int32_t length)
        : container(
              engine::NativeArray<T>::ConvertExistingData(ptr, length, engine::Allocator::None)),
          m_Length(length) {}

    // The list's backing array at this moment, its whole capacity; the length is the count.
    explicit NativeArrayHandle(const engine::ManagedList<T>& list)
        : NativeArrayHandle(list.Count(), list.BackingArray()) {}

    int32_t Length() const { return m_Length; }
    bool IsCreated() const { return container.IsCreated(); }
    operator engine::NativeArray<T>() const { return container; }
    T& operator[](int32_t index) const { return container[index]; }

    static engine::NativeArray<T> ConvertToNativeArrayWithSafetyHandle(
        T* values, int32_t count, engine::Allocator allocator) {
        return engine::NativeArray<T>::ConvertExistingData(values, count, allocator);
    }

    // Releases the pin and empties the view; the length stays. A raw-pointer handle holds no
    // pin and is left as it is.
    void Dispose() {
        if (m_Handle == 0) {
            return;
        }
        engine::PinTable::Release(m_Handle);
        container = {};
        m_Handle = 0;
    }

private:
    NativeArrayHandle(int32_t length, const engine::ManagedArray<T>& backing)
        : NativeArrayHandle(length, backing.pinTarget(), backing.data(), backing.Length()) {}

    NativeArrayHandle(int32_t length, std::shared_ptr<const void> pinTarget, T* data,
                      int32_t viewLength)
        : container(engine::NativeArray<T>::ConvertExistingData(data, viewLength,
                                                                engine::Allocator::None)),
          m_Handle(engine::PinTable::Pin(std::move(pinTarget))),
          m_Length(length) {}
};

}  // namespace KVRS::Rendering
