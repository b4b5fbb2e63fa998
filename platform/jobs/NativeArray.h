// A native array: a pointer, a length and the allocator label of its block. A plain value with
// no destructor; copies share the block and exactly one of them, the owner's, is disposed. An
// array labelled None is a view that owns nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/JobsTexts.h"
#include "platform/jobs/NativeMemory.h"

namespace engine {

template <class T>
class NativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "native containers hold plain values");

public:
    NativeArray() = default;

    // A new block of `length` elements; cleared unless asked otherwise.
    NativeArray(int32_t length, Allocator allocator,
                MemoryOptions options = MemoryOptions::ClearMemory) {
        if (length < 0) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        const int64_t bytes = static_cast<int64_t>(length) * static_cast<int64_t>(sizeof(T));
        ptr_ = static_cast<T*>(NativeMemory::Allocate(bytes, alignof(T), allocator));
        if (options == MemoryOptions::ClearMemory && bytes > 0) {
            std::memset(static_cast<void*>(ptr_), 0, static_cast<size_t>(bytes));
        }
        length_ = length;
        allocator_ = allocator;
    }

    // An array over memory that someone else keeps alive; disposing it frees the memory only
    // when `allocator` names the allocator the memory came from.
    static NativeArray ConvertExistingData(T* data, int32_t length, Allocator allocator) {
        NativeArray array;
        array.ptr_ = data;
        array.length_ = length;
        array.allocator_ = allocator;
        return array;
    }

    int32_t Length() const { return length_; }
    bool IsCreated() const { return ptr_ != nullptr; }
    Allocator allocator() const { return allocator_; }

    T& operator[](int32_t index) const {
        CheckIndex(index, length_);
        return ptr_[index];
    }

    T* GetUnsafePtr() const { return ptr_; }
    const T* GetUnsafeReadOnlyPtr() const { return ptr_; }

    // A view of elements start .. start + length - 1.
    NativeArray GetSubArray(int32_t start, int32_t length) const {
        CheckSubRange(start, length, length_);
        return ConvertExistingData(ptr_ + start, length, Allocator::None);
    }

    // A view of the same bytes as elements of U; a trailing part smaller than a U is left out.
    template <class U>
    NativeArray<U> Reinterpret() const {
        if constexpr (kContainerSafety) {
            if (reinterpret_cast<uintptr_t>(ptr_) % alignof(U) != 0) {
                safety::ThrowMisaligned();
            }
        }
        const int64_t bytes = static_cast<int64_t>(length_) * static_cast<int64_t>(sizeof(T));
        return NativeArray<U>::ConvertExistingData(
            reinterpret_cast<U*>(ptr_), static_cast<int32_t>(bytes / sizeof(U)), Allocator::None);
    }

    // Frees the block when this array owns one, and empties this copy.
    void Dispose() {
        if (AllocatesMemory(allocator_)) {
            NativeMemory::Free(ptr_, allocator_);
        }
        ptr_ = nullptr;
        length_ = 0;
        allocator_ = Allocator::Invalid;
    }

private:
    T* ptr_ = nullptr;
    int32_t length_ = 0;
    Allocator allocator_ = Allocator::Invalid;
};

}  // namespace engine
