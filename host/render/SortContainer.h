// The pointer-and-length view of a value array that the container sort works on. It owns
// nothing; it is valid while the storage it looks at lives and does not move.
#pragma once

#include <cstdint>

#include "platform/jobs/ContainerSafety.h"

namespace KVRS::Rendering {

template <class T>
struct SortContainer {
    T* ptr = nullptr;
    int32_t m_Length = 0;

    SortContainer() = default;
    SortContainer(T* ptr_, int32_t length) : ptr(ptr_), m_Length(length) {}

    int32_t length() const { return m_Length; }
    bool IsCreated() const { return ptr != nullptr; }
    T* AddressOf(int32_t index) const { return ptr + index; }
    T& operator[](int32_t index) const {
        CheckRange(index);
        return ptr[index];
    }

    // Checks only with container safety switched on.
    void CheckRange(int32_t index) const { engine::CheckIndex(index, m_Length); }
    void CheckNull() const {}
};

}  // namespace KVRS::Rendering
