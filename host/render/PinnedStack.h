// A fixed-capacity stack on the managed heap: a pinned slot array whose top is slot length - 1
// and a header in a pinned cell of its own. A plain value; copies and parallel writers share
// one length; one owner disposes.
#pragma once

#include <cstdint>

#include "host/render/PinnedReference.h"
#include "host/render/PinnedSlots.h"

namespace KVRS::Rendering {

namespace detail {

template <class T>
struct PinnedStackHeader : PinnedSlots<T> {
    PinnedStackHeader() = default;
    explicit PinnedStackHeader(int32_t capacity) : PinnedSlots<T>(capacity) {}

    // Nothing checks the capacity or emptiness except under container safety.
    void Push(const T& value) { this->Append(value); }
    // The popped slot keeps its bytes.
    T Pop() {
        this->CheckRange(this->m_Length - 1);
        const T top = this->ptr[this->m_Length - 1];
        --this->m_Length;
        return top;
    }
};

}  // namespace detail

template <class T>
struct PinnedStack : detail::PinnedCollection<detail::PinnedStackHeader<T>, T> {
    using Container = detail::PinnedStackHeader<T>;

    struct ParallelWriter {
        PinnedReference<Container> m_Data;

        ParallelWriter() = default;
        explicit ParallelWriter(const PinnedReference<Container>& data) : m_Data(data) {}

        void Push(const T& value) const { detail::ParallelAppend(*m_Data.valuePtr(), value); }
    };

    PinnedStack() = default;
    explicit PinnedStack(int32_t capacity) : detail::PinnedCollection<Container, T>(capacity) {}

    void Push(const T& value) const { this->slots().Push(value); }
    T Pop() const { return this->slots().Pop(); }
    // A copy of the top slot.
    T Peek() const {
        const int32_t top = this->slots().m_Length - 1;
        this->slots().CheckRange(top);
        return *this->AddressOf(top);
    }

    ParallelWriter AsParallelWriter() const { return ParallelWriter(this->m_Data); }
};

}  // namespace KVRS::Rendering
