// A fixed-capacity queue (ring buffer) on the managed heap: a pinned slot array and a header in
// a pinned cell of its own, so copies share head, tail and size. A plain value; one owner
// disposes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/render/ContainerTexts.h"
#include "host/render/PinnedReference.h"
#include "platform/core/Errors.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering {

namespace detail {
void CheckSufficientCapacity(const char* pattern, int32_t capacity, int32_t length);
}

template <class T>
struct PinnedQueue {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    struct Container {
        uint64_t handle = 0;  // pin of the storage
        T* _array = nullptr;  // slot 0
        int32_t _head = 0;    // slot of the oldest element
        int32_t _tail = 0;    // slot the next element goes to
        int32_t _size = 0;    // elements queued
        int32_t _capacity = 0;

        Container() = default;
        explicit Container(int32_t capacity) {
            engine::ManagedArray<T> storage(capacity);
            handle = engine::PinTable::Pin(storage.pinTarget());
            _array = storage.data();
            _capacity = capacity;
        }

        int32_t Count() const { return _size; }
        int32_t Capacity() const { return _capacity; }
        bool IsCreated() const { return _array != nullptr; }

        // Nothing checks the capacity except under container safety.
        void Enqueue(const T& item) {
            if constexpr (engine::kContainerSafety) {
                CheckSufficientCapacity(_capacity, _size + 1);
            }
            _array[_tail] = item;
            _tail = Next(_tail);
            ++_size;
        }
        // The dequeued slot is reset to all-zero bytes at once.
        T Dequeue() {
            CheckRange(_head);
            const T item = _array[_head];
            std::memset(static_cast<void*>(_array + _head), 0, sizeof(T));
            _head = Next(_head);
            --_size;
            return item;
        }
        T Peek() const {
            CheckRange(_head);
            return _array[_head];
        }
        // The slots keep their bytes; the next element goes to slot 0 again.
        void Clear() {
            _head = 0;
            _tail = 0;
            _size = 0;
        }

        // A slot number of the storage, not a position counted from the head.
        T* AddressOf(int32_t index) const { return _array + index; }

        void Dispose() {
            engine::PinTable::Release(handle);
            *this = Container();
        }

        // Checks only with container safety switched on.
        void CheckNoResizeHasEnoughCapacity(int32_t count) const {
            if constexpr (engine::kContainerSafety) {
                CheckSufficientCapacity(_capacity, _size + count);
            }
        }
        void CheckRange(int32_t index) const { engine::CheckIndex(index, _capacity); }
        void CheckNull() const {}
        static void CheckSufficientCapacity(int32_t capacity, int32_t size) {
            detail::CheckSufficientCapacity(container_texts::kSizeExceedsCapacity, capacity, size);
        }

    private:
        // The slot after `slot`, wrapping at the capacity (no division, so a queue of
        // capacity 0 fails the capacity check rather than the arithmetic).
        int32_t Next(int32_t slot) const { return slot + 1 >= _capacity ? 0 : slot + 1; }
    };

    PinnedReference<Container> m_Data;  // the header cell

    PinnedQueue() = default;
    explicit PinnedQueue(int32_t capacity) {
        m_Data.Create();
        try {
            *m_Data.valuePtr() = Container(capacity);
        } catch (...) {
            m_Data.Dispose();
            throw;
        }
    }

    // Raise NullReferenceError without a header cell.
    T* ptr() const { return header()._array; }
    bool IsCreated() const { return header()._array != nullptr; }

    T* AddressOf(int32_t index) const { return cell().AddressOf(index); }
    T& operator[](int32_t index) const {
        cell().CheckRange(index);
        return *cell().AddressOf(index);
    }
    void Clear() const { cell().Clear(); }
    void Enqueue(const T& item) const { cell().Enqueue(item); }
    T Dequeue() const { return cell().Dequeue(); }
    T Peek() const { return cell().Peek(); }

    // Releases the storage pin (zeroing the header) and then the cell.
    void Dispose() {
        if (m_Data.valuePtr() != nullptr) {
            m_Data.valuePtr()->Dispose();
        }
        m_Data.Dispose();
    }

private:
    Container& header() const {
        if (m_Data.valuePtr() == nullptr) {
            throw engine::NullReferenceError();
        }
        return *m_Data.valuePtr();
    }
    Container& cell() const {
        if constexpr (engine::kContainerSafety) {
            return header();
        } else {
            return *m_Data.valuePtr();
        }
    }
};

}  // namespace KVRS::Rendering
