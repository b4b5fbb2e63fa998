// A fixed-capacity list on the managed heap: a pinned slot array and a header in a pinned cell
// of its own. A plain value; copies and parallel writers share one length; one owner disposes.
#pragma once

#include <cstdint>

#include "host/render/PinnedReference.h"
#include "host/render/PinnedSlots.h"

namespace KVRS::Rendering {

namespace detail {

template <class T>
struct PinnedListHeader : PinnedSlots<T> {
    PinnedListHeader() = default;
    explicit PinnedListHeader(int32_t capacity) : PinnedSlots<T>(capacity) {}

    // Into slot length; nothing checks the capacity except under container safety.
    void AddNoResize(const T& value) { this->Append(value); }
};

}  // namespace detail

template <class T>
struct PinnedList : detail::PinnedCollection<detail::PinnedListHeader<T>, T> {
    using Container = detail::PinnedListHeader<T>;

    // Many workers append at once through copies of one writer; the element copy that follows
    // the atomic add is not synchronised.
    struct ParallelWriter {
        PinnedReference<Container> m_Data;

        ParallelWriter() = default;
        explicit ParallelWriter(const PinnedReference<Container>& data) : m_Data(data) {}

        void AddNoResize(const T& value) const {
            detail::ParallelAppend(*m_Data.valuePtr(), value);
        }
    };

    PinnedList() = default;
    explicit PinnedList(int32_t capacity) : detail::PinnedCollection<Container, T>(capacity) {}

    void AddNoResize(const T& value) const { this->slots().AddNoResize(value); }
    void AddRangeNoResize(const T* source, int32_t count) const {
        this->slots().AddRangeNoResize(source, count);
    }

    ParallelWriter AsParallelWriter() const { return ParallelWriter(this->m_Data); }
};

}  // namespace KVRS::Rendering
