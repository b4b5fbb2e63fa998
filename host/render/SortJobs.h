// Single jobs that run the container sort on a worker: over a whole container, or over a range
// given in a native array that is read when the job runs.
#pragma once

#include <cstdint>

#include "host/render/ContainerSort.h"
#include "host/render/SortContainer.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

template <class T>
struct QuickSortJob {
    SortContainer<T> sortContainer;

    void Execute() const {
        detail::ContainerQuickSort(sortContainer, 0, sortContainer.length() - 1);
    }
};

// `range`: (first, last, ...) sorts first .. last; (count) sorts the leading count elements;
// empty sorts nothing.
template <class T>
struct QuickSortWithRangeJob {
    SortContainer<T> sortContainer;
    engine::NativeArray<int32_t> range;

    void Execute() const {
        if (range.Length() > 1) {
            detail::ContainerQuickSort(sortContainer, range[0], range[1]);
        } else if (range.Length() == 1) {
            detail::ContainerQuickSort(sortContainer, 0, range[0] - 1);
        }
    }
};

}  // namespace KVRS::Rendering
