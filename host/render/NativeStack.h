// A stack in native memory: a slot array and a separate one-integer counter cell, so copies of
// the handle (and of its parallel writer) share one count.
#pragma once

#include <cstdint>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/Atomic.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

template <class T>
struct NativeStack {
    engine::NativeArray<T> buffer;         // the slots; its length is the capacity
    engine::NativeArray<int32_t> counter;  // element 0: elements on the stack

    NativeStack() = default;
    // With uninitialised memory the count is undefined until Clear.
    NativeStack(int32_t capacity, engine::Allocator allocator, engine::MemoryOptions options)
        : buffer(capacity, allocator, options) {
        try {
            counter = engine::NativeArray<int32_t>(1, allocator, options);
        } catch (...) {
            buffer.Dispose();
            throw;
        }
    }

    int32_t Length() const { return counter[0]; }

    void Push(const T& value) {
        const int32_t i = counter[0];
        counter[0] = i + 1;
        buffer[i] = value;
    }

    T Pop() {
        const int32_t n = counter[0] - 1;
        counter[0] = n;
        return buffer[n];
    }

    void Clear() { counter[0] = 0; }

    // Elements 0 .. Length - 1 as a view of the slots.
    engine::NativeArray<T> GetValidArray() const { return buffer.GetSubArray(0, Length()); }

    // Concurrent pushes (and pops) through copies of one writer: each takes its slot by one
    // atomic add on the shared count; the element copy is not synchronised.
    struct ParallelWriter {
        NativeStack m_Data;

        ParallelWriter() = default;
        explicit ParallelWriter(const NativeStack& stack) : m_Data(stack) {}

        void Push(const T& value) const {
            const int32_t n = engine::AtomicIncrement(m_Data.counter[0]);
            m_Data.buffer[n - 1] = value;
        }
        // Push that never writes past the buffer: the count advances as for Push, but a slot
        // outside the buffer (a pass run on a counter nobody reset) is not written. True when
        // the value was stored.
        bool TryPush(const T& value) const {
            const int64_t slot = int64_t{engine::AtomicIncrement(m_Data.counter[0])} - 1;
            if (slot < 0 || slot >= m_Data.buffer.Length()) {
                return false;
            }
            m_Data.buffer[static_cast<int32_t>(slot)] = value;
            return true;
        }
        T Pop() const {
            const int32_t n = engine::AtomicDecrement(m_Data.counter[0]);
            return m_Data.buffer[n];
        }
    };

    ParallelWriter AsParallelWriter() const { return ParallelWriter(*this); }

    void Dispose() {
        if (buffer.IsCreated()) {
            buffer.Dispose();
        }
        if (counter.IsCreated()) {
            counter.Dispose();
        }
    }
};

}  // namespace KVRS::Rendering
