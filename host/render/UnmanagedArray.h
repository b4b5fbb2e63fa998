// A fixed-length array in native memory that owns its block and remembers its allocator. A
// plain value with no destructor: one owner disposes it, once.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/NativeMemory.h"

namespace KVRS::Rendering {

template <class T>
struct UnmanagedArray {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    T* ptr = nullptr;
    int32_t m_Length = 0;
    engine::Allocator m_Allocator = engine::Allocator::Invalid;

    UnmanagedArray() = default;
    // A block of length x size(T) bytes aligned to T, not cleared.
    UnmanagedArray(int32_t length, engine::Allocator allocator)
        : ptr(static_cast<T*>(engine::NativeMemory::Allocate(
              static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T)), alignof(T),
              allocator))),
          m_Length(length),
          m_Allocator(allocator) {}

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

    // Checks only with container safety switched on.
    void CheckRange(int32_t index) const { engine::CheckIndex(index, m_Length); }
    void CheckNull() const {}

    void Dispose() {
        engine::NativeMemory::Free(ptr, m_Allocator);
        ptr = nullptr;
        m_Length = 0;
        m_Allocator = engine::Allocator::Invalid;
    }
};

}  // namespace KVRS::Rendering
