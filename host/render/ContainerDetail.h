// Helpers shared by the container family's headers: the byte moves every copy ends in and the
// element-0 address of a managed array. Not for use outside the family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Errors.h"
#include "platform/jobs/ManagedArray.h"

namespace KVRS::Rendering::detail {

// A negative byte count is a caller's error even without container safety; a copy of bytes
// to or from a null address raises the null-reference error the runtime raises there.
inline void CheckBlock(const void* a, const void* b, int64_t bytes) {
    if (bytes < 0) {
        throw engine::ArgumentError("byte count must not be negative");
    }
    if (bytes > 0 && (a == nullptr || b == nullptr)) {
        throw engine::NullReferenceError();
    }
}

// Non-overlapping copy.
inline void CopyBytes(void* destination, const void* source, int64_t bytes) {
    CheckBlock(destination, source, bytes);
    if (bytes > 0) {
        std::memcpy(destination, source, static_cast<size_t>(bytes));
    }
}

// Copy of possibly overlapping ranges.
inline void MoveBytes(void* destination, const void* source, int64_t bytes) {
    CheckBlock(destination, source, bytes);
    if (bytes > 0) {
        std::memmove(destination, source, static_cast<size_t>(bytes));
    }
}

inline void FillBytes(void* destination, uint8_t value, int64_t bytes) {
    CheckBlock(destination, destination, bytes);
    if (bytes > 0) {
        std::memset(destination, value, static_cast<size_t>(bytes));
    }
}

// `base` + `index` elements of `elementSize` bytes; a null base stays null, so the copy that
// follows raises the null-reference error instead of touching a small address.
inline void* Offset(void* base, int64_t index, size_t elementSize) {
    if (base == nullptr) {
        return nullptr;
    }
    return static_cast<std::byte*>(base) + index * static_cast<int64_t>(elementSize);
}
inline const void* Offset(const void* base, int64_t index, size_t elementSize) {
    return Offset(const_cast<void*>(base), index, elementSize);
}

// Element 0 of a managed array: null for a missing or an empty array.
template <class T>
T* FirstElement(const engine::ManagedArray<T>& array) {
    return array.exists() && array.Length() > 0 ? array.data() : nullptr;
}

// Bytes of `count` elements of T.
template <class T>
int64_t BytesOf(int64_t count) {
    return count * static_cast<int64_t>(sizeof(T));
}

}  // namespace KVRS::Rendering::detail
