// Quicksort of managed arrays by a compare function: median-of-three pivots, Hoare partitions,
// insertion sort for ranges of 8 elements or fewer, recursion into the left part and iteration
// over the right part. Elements are read through the array's checked indexer, so a missing
// array raises NullReferenceError and an index outside it IndexOutOfRangeError.
#pragma once

#include <concepts>
#include <cstdint>
#include <utility>

#include "platform/jobs/ManagedArray.h"

namespace KVRS::Rendering {

template <class F, class T>
concept CompareFunction = requires(F f, const T& a, const T& b) {
    { f(a, b) } -> std::convertible_to<int32_t>;
};

struct Sorting {
    template <class T, CompareFunction<T> Compare>
    static void QuickSort(const engine::ManagedArray<T>& data, Compare compare) {
        QuickSort(data, 0, data.Length() - 1, compare);
    }

    // Sorts elements start .. end (inclusive).
    template <class T, CompareFunction<T> Compare>
    static void QuickSort(const engine::ManagedArray<T>& data, int32_t start, int32_t end,
                          Compare compare) {
        for (;;) {
            const int64_t d = int64_t{end} - start;
            if (d < 1) {
                return;
            }
            if (d <= 7) {
                InsertionSort(data, start, end, compare);
                return;
            }
            const int32_t p = Partition(data, start, end, compare);
            if (p >= 1) {
                QuickSort(data, start, p, compare);
            }
            if (p + 1 >= end) {
                return;
            }
            start = p + 1;
        }
    }

    // Stable within the range; elements outside it are not touched.
    template <class T, CompareFunction<T> Compare>
    static void InsertionSort(const engine::ManagedArray<T>& data, int32_t start, int32_t end,
                              Compare compare) {
        for (int32_t i = start + 1; i <= end; ++i) {
            const T key = data[i];
            int32_t j = i - 1;
            while (j >= start && compare(key, data[j]) < 0) {
                data[j + 1] = data[j];
                --j;
            }
            data[j + 1] = key;
        }
    }

private:
    friend struct SortingProbe;  // tests reach the partition steps

    template <class T, CompareFunction<T> Compare>
    static int32_t Partition(const engine::ManagedArray<T>& data, int32_t start, int32_t end,
                             Compare compare) {
        const int32_t mid = start + (end - start) / 2;
        const T v = Median3Pivot(data, start, mid, end, compare);
        for (;;) {
            while (compare(data[start], v) < 0) {
                ++start;
            }
            while (compare(data[end], v) > 0) {
                --end;
            }
            if (start >= end) {
                return end;
            }
            Swap(data, start, end);
            ++start;
            --end;
        }
    }

    // Orders elements start, pivot and end and returns a copy of the middle one.
    template <class T, CompareFunction<T> Compare>
    static T Median3Pivot(const engine::ManagedArray<T>& data, int32_t start, int32_t pivot,
                          int32_t end, Compare compare) {
        if (compare(data[end], data[start]) < 0) {
            Swap(data, start, end);
        }
        if (compare(data[pivot], data[start]) < 0) {
            Swap(data, start, pivot);
        }
        if (compare(data[end], data[pivot]) < 0) {
            Swap(data, pivot, end);
        }
        return data[pivot];
    }

    template <class T>
    static void Swap(const engine::ManagedArray<T>& data, int32_t a, int32_t b) {
        const T t = data[a];
        data[a] = data[b];
        data[b] = t;
    }
};

}  // namespace KVRS::Rendering
