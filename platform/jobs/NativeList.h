// A native list: a growable array in native memory whose header (storage pointer, length,
// capacity) sits in a block of its own, so every copy of the handle sees the same length. A
// parallel writer appends from many workers at once without growing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/JobsTexts.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeMemory.h"

namespace engine {

template <class T>
class NativeList {
    static_assert(std::is_trivially_copyable_v<T>, "native containers hold plain values");

    struct Header {
        T* ptr;
        int32_t length;  // advanced atomically by parallel writers, plainly otherwise
        int32_t capacity;
        Allocator allocator;
    };

public:
    NativeList() = default;

    explicit NativeList(int32_t initialCapacity, Allocator allocator) {
        if (initialCapacity < 0) {
            throw ArgumentError(jobs_texts::kBadLength);
        }
        auto* header = static_cast<Header*>(
            NativeMemory::Allocate(sizeof(Header), alignof(Header), allocator));
        header->ptr = nullptr;
        header->length = 0;
        header->capacity = 0;
        header->allocator = allocator;
        header_ = header;
        try {
            SetCapacity(initialCapacity);
        } catch (...) {
            NativeMemory::Free(header_, allocator);
            header_ = nullptr;
            throw;
        }
    }

    bool IsCreated() const { return header_ != nullptr; }
    int32_t Length() const { return header_->length; }
    int32_t Capacity() const { return header_->capacity; }

    T& operator[](int32_t index) const {
        CheckIndex(index, header_->length);
        return header_->ptr[index];
    }

    T* GetUnsafePtr() const { return header_->ptr; }
    const T* GetUnsafeReadOnlyPtr() const { return header_->ptr; }

    // Appends, doubling the storage when it is full.
    void Add(const T& value) {
        if (header_->length == header_->capacity) {
            const int32_t capacity = header_->capacity;
            if (capacity == std::numeric_limits<int32_t>::max()) {
                safety::ThrowCapacityExceeded(static_cast<int64_t>(capacity) + 1, capacity);
            }
            SetCapacity(capacity > std::numeric_limits<int32_t>::max() / 2
                            ? std::numeric_limits<int32_t>::max()
                            : std::max(4, capacity * 2));
        }
        header_->ptr[header_->length++] = value;
    }

    // Appends into storage that must already have room.
    void AddNoResize(const T& value) {
        CheckCapacity(static_cast<int64_t>(header_->length) + 1, header_->capacity);
        header_->ptr[header_->length++] = value;
    }

    void AddRangeNoResize(const T* values, int32_t count) {
        CheckCapacity(static_cast<int64_t>(header_->length) + count, header_->capacity);
        if (count > 0) {
            std::memcpy(static_cast<void*>(header_->ptr + header_->length), values,
                        static_cast<size_t>(count) * sizeof(T));
            header_->length += count;
        }
    }

    // Moves the last element into `index` and shortens the list by one.
    void RemoveAtSwapBack(int32_t index) {
        CheckIndex(index, header_->length);
        const int32_t last = header_->length - 1;
        if (index != last) {
            header_->ptr[index] = header_->ptr[last];
        }
        header_->length = last;
    }

    void Clear() { header_->length = 0; }

    // Grows the storage to at least `capacity` elements, keeping the elements; never shrinks.
    void SetCapacity(int32_t capacity) {
        if (capacity <= header_->capacity) {
            return;
        }
        const auto bytes = static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(T));
        T* fresh = static_cast<T*>(NativeMemory::Allocate(bytes, alignof(T), header_->allocator));
        if (header_->length > 0) {
            std::memcpy(static_cast<void*>(fresh), header_->ptr,
                        static_cast<size_t>(header_->length) * sizeof(T));
        }
        NativeMemory::Free(header_->ptr, header_->allocator);
        header_->ptr = fresh;
        header_->capacity = capacity;
    }

    // A view of the elements in use now; its length does not follow later appends.
    NativeArray<T> AsArray() const {
        return NativeArray<T>::ConvertExistingData(header_->ptr, header_->length, Allocator::None);
    }

    class ParallelWriter {
    public:
        ParallelWriter() = default;
        // Takes the next slot by one atomic add on the shared length; the copy into the slot
        // is not synchronised with other writers.
        void AddNoResize(const T& value) const {
            const int32_t n = AtomicIncrement(header_->length);
            CheckCapacity(n, header_->capacity);
            header_->ptr[n - 1] = value;
        }

        // The bounded form: takes the next slot by one atomic add and writes it only when it
        // lies below the capacity; past it the reservation is taken back and false returned,
        // so the list ends full and never longer than its storage.
        bool TryAddNoResize(const T& value) const {
            const int32_t n = AtomicIncrement(header_->length);
            if (n < 1 || n > header_->capacity) {
                AtomicDecrement(header_->length);
                return false;
            }
            header_->ptr[n - 1] = value;
            return true;
        }

    private:
        friend class NativeList;
        explicit ParallelWriter(Header* header) : header_(header) {}
        Header* header_ = nullptr;
    };

    ParallelWriter AsParallelWriter() const { return ParallelWriter(header_); }

    // Frees the storage and the header; other copies must not be used afterwards.
    void Dispose() {
        if (header_ == nullptr) {
            return;
        }
        const Allocator allocator = header_->allocator;
        NativeMemory::Free(header_->ptr, allocator);
        NativeMemory::Free(header_, allocator);
        header_ = nullptr;
    }

private:
    Header* header_ = nullptr;
};

}  // namespace engine
