// The container quicksort: Hoare partitions with the first element of each range as pivot,
// recursion into the left part and iteration over the right part. Sorted and reverse-sorted
// input makes that form quadratic and about n levels deep, so the levels are limited: every
// partition along a path (recursive or iterative) uses one of 4 x floor(log2 n) + 8 levels,
// and a range that finds none left is heap-sorted. Random input practically never gets there.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "host/render/SortContainer.h"
#include "platform/jobs/Comparable.h"
#include "platform/jobs/ContainerSafety.h"

namespace KVRS::Rendering {

// What the last container sorts on this thread did; kept only under container safety (the
// test builds), where tests read it.
struct ContainerSortStatistics {
    int32_t levelLimit = 0;  // partition levels of the last sort
    int32_t maxDepth = 0;    // deepest recursion (0 for the top call) since Reset
    int32_t limitHits = 0;   // ranges that ran out of levels and were heap-sorted since Reset

    void Reset() { *this = ContainerSortStatistics(); }
};

inline ContainerSortStatistics& ContainerSortStats() {
    thread_local ContainerSortStatistics stats;
    return stats;
}

namespace detail {

inline int32_t PartitionLevelLimit(int64_t count) {
    const auto log2 = static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(count))) - 1;
    return 4 * std::max(log2, 0) + 8;
}

// Afterwards elements left .. result are not greater than the pivot and the rest not less.
template <class T>
int32_t ContainerPartition(const SortContainer<T>& container, int32_t left, int32_t right) {
    const T v = container[left];
    int32_t i = left - 1;
    int32_t j = right + 1;
    for (;;) {
        do {
            ++i;
        } while (engine::CompareTo(container[i], v) < 0);
        do {
            --j;
        } while (engine::CompareTo(container[j], v) > 0);
        if (i >= j) {
            return j;
        }
        const T swap = container[i];
        container[i] = container[j];
        container[j] = swap;
    }
}

template <class T>
void HeapSortRange(const SortContainer<T>& container, int32_t left, int32_t right) {
    T* first = container.AddressOf(left);
    T* last = container.AddressOf(right) + 1;
    const auto less = [](const T& a, const T& b) { return engine::CompareTo(a, b) < 0; };
    std::make_heap(first, last, less);
    std::sort_heap(first, last, less);
}

template <class T>
void ContainerQuickSort(const SortContainer<T>& container, int32_t left, int32_t right,
                        int32_t levels, int32_t depth) {
    if constexpr (engine::kContainerSafety) {
        auto& stats = ContainerSortStats();
        stats.maxDepth = std::max(stats.maxDepth, depth);
    }
    while (left < right) {
        if (levels == 0) {
            if constexpr (engine::kContainerSafety) {
                ++ContainerSortStats().limitHits;
            }
            HeapSortRange(container, left, right);
            return;
        }
        --levels;
        const int32_t p = ContainerPartition(container, left, right);
        if (p >= 1) {
            ContainerQuickSort(container, left, p, levels, depth + 1);
        }
        left = p + 1;
    }
}

// Sorts elements left .. right (inclusive).
template <class T>
void ContainerQuickSort(const SortContainer<T>& container, int32_t left, int32_t right) {
    if (left >= right) {
        return;
    }
    const int32_t limit = PartitionLevelLimit(int64_t{right} - left + 1);
    if constexpr (engine::kContainerSafety) {
        ContainerSortStats().levelLimit = limit;
    }
    ContainerQuickSort(container, left, right, limit, 0);
}

}  // namespace detail
}  // namespace KVRS::Rendering
