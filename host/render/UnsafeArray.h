// A pointer-and-length view of a native array's storage for job data. It owns nothing and its
// length is fixed when it is made; it offers the indexable-collection interface.
#pragma once

#include <cstdint>

#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/IndexableCollection.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

template <class T>
struct UnsafeArray {
    T* ptr = nullptr;
    int32_t m_Length = 0;

    UnsafeArray() = default;
    explicit UnsafeArray(const engine::NativeArray<T>& array)
        : ptr(array.GetUnsafePtr()), m_Length(array.Length()) {}

    int32_t Length() const { return m_Length; }
    // The view's length cannot change: setting it does nothing.
    void set_Length(int32_t) {}
    bool IsCreated() const { return ptr != nullptr; }

    T& ElementAt(int32_t index) const {
        CheckRange(index);
        return ptr[index];
    }
    T* AddressOf(int32_t index) const { return ptr + index; }
    intptr_t GetIntPtrAt(int32_t index) const {
        return reinterpret_cast<intptr_t>(AddressOf(index));
    }
    T& operator[](int32_t index) const {
        CheckRange(index);
        return ptr[index];
    }

    // Checks only with container safety switched on.
    void CheckRange(int32_t index) const { engine::CheckIndex(index, m_Length); }
    void CheckNull() const {}
};

static_assert(engine::IndexableCollection<UnsafeArray<int32_t>>);

}  // namespace KVRS::Rendering
