// Shared pieces of the pinned list and stack (private to the container family): the header that
// sits in a pinned cell (storage pin, slot address, length, capacity) and the user handle that
// reaches it through the cell, so that every copy of a handle sees one length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "host/render/ContainerDetail.h"
#include "host/render/ContainerTexts.h"
#include "host/render/PinnedReference.h"
#include "host/render/SortContainer.h"
#include "platform/core/Errors.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering::detail {

void CheckGetSubArrayArguments(int32_t start, int32_t length, int32_t containerLength);
// Raises InvalidOperationError with `pattern` ({0} the length, {1} the capacity) when
// capacity < length.
void CheckSufficientCapacity(const char* pattern, int32_t capacity, int32_t length);

template <class T>
struct PinnedSlots {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    uint64_t handle = 0;   // pin of the storage
    T* ptr = nullptr;      // slot 0
    int32_t m_Length = 0;  // slots 0 .. m_Length - 1 are in use
    int32_t m_Capacity = 0;

    PinnedSlots() = default;
    explicit PinnedSlots(int32_t capacity) {
        engine::ManagedArray<T> storage(capacity);
        handle = engine::PinTable::Pin(storage.pinTarget());
        ptr = storage.data();
        m_Capacity = capacity;
    }

    int32_t length() const { return m_Length; }
    int32_t capacity() const { return m_Capacity; }
    bool IsCreated() const { return ptr != nullptr; }

    void WriteArrayElement(int32_t index, const T& value) {
        CheckRange(index);
        ptr[index] = value;
    }

    // `count` elements from the caller's memory into the slots behind the used ones.
    void AddRangeNoResize(const T* source, int32_t count) {
        CheckNoResizeHasEnoughCapacity(count);
        CopyBytes(ptr + m_Length, source, BytesOf<T>(count));
        m_Length += count;
    }

    // The slots keep their bytes.
    void Clear() { m_Length = 0; }

    // A view of the used slots; its length does not follow later appends.
    engine::NativeArray<T> ConvertToNativeArray() const {
        return engine::NativeArray<T>::ConvertExistingData(ptr, m_Length, engine::Allocator::None);
    }

    // Slots of the storage: any index below the capacity, not only the used part.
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

    void Dispose() {
        engine::PinTable::Release(handle);
        handle = 0;
        ptr = nullptr;
        m_Length = 0;
        m_Capacity = 0;
    }

    // Checks only with container safety switched on.
    void CheckNoResizeHasEnoughCapacity(int32_t count) const {
        if constexpr (engine::kContainerSafety) {
            CheckSufficientCapacity(m_Capacity, static_cast<int32_t>(std::min<int64_t>(
                                                    int64_t{m_Length} + count, INT32_MAX)));
        }
    }
    void CheckRange(int32_t index) const { engine::CheckIndex(index, m_Capacity); }
    void CheckNull() const {}
    static void CheckSufficientCapacity(int32_t capacity, int32_t length) {
        detail::CheckSufficientCapacity(container_texts::kLengthExceedsCapacity, capacity, length);
    }
    void CheckGetSubArrayArguments(int32_t start, int32_t length) const {
        detail::CheckGetSubArrayArguments(start, length, m_Length);
    }

protected:
    void Append(const T& value) {
        CheckNoResizeHasEnoughCapacity(1);
        WriteArrayElement(m_Length, value);
        ++m_Length;
    }
};

// The concurrent append of the list's and the stack's parallel writers: one sequentially
// consistent atomic add on the shared length gives the writer its slot.
template <class Container, class T>
void ParallelAppend(Container& header, const T& value) {
    const int32_t n = engine::AtomicIncrement(header.m_Length);
    if constexpr (engine::kContainerSafety) {
        Container::CheckSufficientCapacity(header.m_Capacity, n);
    }
    header.WriteArrayElement(n - 1, value);
}

// The user handle of a list or stack: only the address of its header cell.
template <class Container, class T>
struct PinnedCollection {
    PinnedReference<Container> m_Data;  // the header cell

    PinnedCollection() = default;
    // Takes the header cell first, then the storage.
    explicit PinnedCollection(int32_t capacity) {
        m_Data.Create();
        try {
            *m_Data.valuePtr() = Container(capacity);
        } catch (...) {
            m_Data.Dispose();
            throw;
        }
    }

    // Raise NullReferenceError without a header cell (never constructed, or disposed).
    T* ptr() const { return header().ptr; }
    int32_t length() const { return header().m_Length; }
    bool IsCreated() const { return header().ptr != nullptr; }

    void Clear() const { slots().Clear(); }
    engine::NativeArray<T> ConvertToNativeArray() const { return slots().ConvertToNativeArray(); }
    T* AddressOf(int32_t index) const { return slots().AddressOf(index); }
    T& Ref(int32_t index) const { return slots()[index]; }
    T& operator[](int32_t index) const { return slots()[index]; }

    SortContainer<T> AsSortContainer() const {
        const Container& h = slots();
        return SortContainer<T>(h.ptr, h.m_Length);
    }

    // Releases the storage pin (zeroing the header) and then the cell.
    void Dispose() {
        if (m_Data.valuePtr() != nullptr) {
            m_Data.valuePtr()->Dispose();
        }
        m_Data.Dispose();
    }

protected:
    Container& header() const {
        if (m_Data.valuePtr() == nullptr) {
            throw engine::NullReferenceError();
        }
        return *m_Data.valuePtr();
    }
    // The header without the test (other than under container safety).
    Container& slots() const {
        if constexpr (engine::kContainerSafety) {
            return header();
        } else {
            return *m_Data.valuePtr();
        }
    }
};

}  // namespace KVRS::Rendering::detail
