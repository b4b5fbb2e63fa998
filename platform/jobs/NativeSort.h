// Sorting a range of a native array in place with a comparer object (Compare(a, b) < 0 when a
// goes first, 0 for a tie), on the calling thread. The sort is not stable: callers whose keys can
// tie and whose order then matters break the tie in the comparer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/NativeArray.h"

namespace engine {

class NativeSort {
public:
    // Sorts elements start .. start + length - 1 ascending. Under container safety a range
    // outside the array raises its index-out-of-range error; a comparer's exception leaves the
    // range in some permutation of its elements.
    template <class T, class Comparer>
    static void Sort(const NativeArray<T>& array, int32_t start, int32_t length,
                     const Comparer& comparer) {
        CheckSubRange(start, length, array.Length());
        if (length <= 1) {
            return;
        }
        T* first = array.GetUnsafePtr() + start;
        std::sort(first, first + length,
                  [&comparer](const T& a, const T& b) { return comparer.Compare(a, b) < 0; });
    }

    template <class T, class Comparer>
    static void Sort(const NativeArray<T>& array, const Comparer& comparer) {
        Sort(array, 0, array.Length(), comparer);
    }
};

}  // namespace engine
