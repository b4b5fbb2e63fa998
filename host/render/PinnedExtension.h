// Operations on the pinned containers: the container sort and its jobs, linear search of
// pinned lists, block copies and value writes into pinned and managed-native arrays, and
// resizing of pinned arrays. The copies move raw bytes, so the source element type U may
// differ from the destination's T; positions count T elements, amounts U elements.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "host/render/ContainerDetail.h"
#include "host/render/ContainerSort.h"
#include "host/render/ManagedNativeArray.h"
#include "host/render/NativeStack.h"
#include "host/render/PinnedArray.h"
#include "host/render/PinnedList.h"
#include "host/render/SortContainer.h"
#include "host/render/SortJobs.h"
#include "host/render/UnsafeExtensions.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"

namespace KVRS::Rendering {

namespace detail {

template <class D>
struct IsWriteDestination : std::false_type {};
template <class T>
struct IsWriteDestination<PinnedArray<T>> : std::true_type {};
template <class T>
struct IsWriteDestination<ManagedNativeArray<T>> : std::true_type {};

// A pinned array (P) or a managed-native array (M).
template <class D>
concept WriteDestination = IsWriteDestination<D>::value;

template <WriteDestination D>
using DestinationElement = std::remove_pointer_t<decltype(std::declval<D>().AddressOf(0))>;

// `count` U elements from `source` into the destination from element `destinationIndex`.
template <WriteDestination D, class U>
void WriteBlock(const D& destination, int32_t destinationIndex, const U* source, int64_t count) {
    using T = DestinationElement<D>;
    void* target = destination.AddressOf(destinationIndex);  // M raises for a bad index here
    if constexpr (engine::kContainerSafety) {
        UnsafeExtensions::CheckRange<T, U>(destination.length(), destinationIndex,
                                           static_cast<int32_t>(count));
    }
    CopyBytes(target, source, BytesOf<U>(count));
}

}  // namespace detail

struct PinnedExtension {
    // ---- Sorting and searching -----------------------------------------------------------

    template <class T>
    static SortContainer<T> AsSortContainer(const engine::NativeArray<T>& array) {
        return SortContainer<T>(array.GetUnsafePtr(), array.Length());
    }
    // The list's length at this moment: elements added later are not sorted.
    template <class T>
    static SortContainer<T> AsSortContainer(const engine::NativeList<T>& list) {
        return SortContainer<T>(list.GetUnsafePtr(), list.Length());
    }

    template <engine::Comparable T>
    static void QuickSort(const SortContainer<T>& container) {
        QuickSort(container, 0, container.length() - 1);
    }
    // Sorts elements left .. right (inclusive) by T's own ordering; not stable.
    template <engine::Comparable T>
    static void QuickSort(const SortContainer<T>& container, int32_t left, int32_t right) {
        detail::ContainerQuickSort(container, left, right);
    }

    // Jobs that the caller schedules and completes; nothing is scheduled here.
    template <engine::Comparable T>
    static QuickSortJob<T> SortJob(const SortContainer<T>& container) {
        return QuickSortJob<T>{container};
    }
    template <engine::Comparable T>
    static QuickSortWithRangeJob<T> SortJob(const SortContainer<T>& container,
                                            const engine::NativeArray<int32_t>& range) {
        return QuickSortWithRangeJob<T>{container, range};
    }
    // Sorts the stack's elements; the count is read when the job runs.
    template <engine::Comparable T>
    static QuickSortWithRangeJob<T> SortJob(const NativeStack<T>& stack) {
        return QuickSortWithRangeJob<T>{AsSortContainer(stack.buffer), stack.counter};
    }

    // The first used element equal to `value` (value == element), or -1.
    template <class T, class U>
    static int32_t IndexOf(const PinnedList<T>& list, const U& value) {
        const T* elements = list.ptr();
        const int32_t length = list.length();
        for (int32_t i = 0; i < length; ++i) {
            if (value == elements[i]) {
                return i;
            }
        }
        return -1;
    }
    template <class T, class U>
    static bool Contains(const PinnedList<T>& list, const U& value) {
        return IndexOf(list, value) != -1;
    }

    // ---- Element writes (P: PinnedArray, M: ManagedNativeArray) --------------------------

    // The whole native array.
    template <detail::WriteDestination D, class U>
    static void MemCpy(const D& destination, const engine::NativeArray<U>& source,
                       int32_t destinationIndex) {
        detail::WriteBlock(destination, destinationIndex, source.GetUnsafeReadOnlyPtr(),
                           source.Length());
    }
    // The list's used elements.
    template <detail::WriteDestination D, class U>
    static void MemCpy(const D& destination, const engine::NativeList<U>& source,
                       int32_t destinationIndex) {
        detail::WriteBlock(destination, destinationIndex, source.GetUnsafeReadOnlyPtr(),
                           source.Length());
    }
    // The whole source, through its native view.
    template <detail::WriteDestination D, class U>
    static void MemCpy(const D& destination, const ManagedNativeArray<U>& source,
                       int32_t destinationIndex) {
        detail::WriteBlock(destination, destinationIndex, source.nativeArray.GetUnsafeReadOnlyPtr(),
                           source.length());
    }
    // The source from `sourceIndex` to its end (length - sourceIndex elements).
    template <detail::WriteDestination D, class U>
    static void MemCpy(const D& destination, const PinnedArray<U>& source, int32_t destinationIndex,
                       int32_t sourceIndex) {
        const int32_t count = std::max(0, source.length() - std::max(0, sourceIndex));
        detail::WriteBlock(destination, destinationIndex,
                           count > 0 ? source.AddressOf(sourceIndex) : nullptr, count);
    }
    // `count` elements from element `sourceIndex` of a native array.
    template <class T, class U>
    static void MemCpy(const PinnedArray<T>& destination, const engine::NativeArray<U>& source,
                       int32_t destinationIndex, int32_t sourceIndex, int32_t count) {
        if constexpr (engine::kContainerSafety) {
            engine::CheckSubRange(sourceIndex, count, source.Length());
        }
        detail::WriteBlock(destination, destinationIndex,
                           static_cast<const U*>(detail::Offset(source.GetUnsafeReadOnlyPtr(),
                                                                sourceIndex, sizeof(U))),
                           count);
    }
    // `count` elements from `source` + sourceIndex elements.
    template <class T, class U>
    static void MemCpy(const PinnedArray<T>& destination, const U* source, int32_t destinationIndex,
                       int32_t sourceIndex, int32_t count) {
        detail::WriteBlock(destination, destinationIndex,
                           static_cast<const U*>(detail::Offset(source, sourceIndex, sizeof(U))),
                           count);
    }

    // The bytes of `source` at the destination's element `destinationIndex`.
    template <detail::WriteDestination D, class U>
    static void WriteElementTAt(const D& destination, const U& source, int32_t destinationIndex) {
        using T = detail::DestinationElement<D>;
        T* target = destination.AddressOf(destinationIndex);
        if constexpr (engine::kContainerSafety) {
            UnsafeExtensions::CheckRange<T, U>(destination.length(), destinationIndex, 1);
        }
        UnsafeExtensions::WriteElementTAt(target, source, 0);
    }

    // ---- Resizing -------------------------------------------------------------------------

    // A new zero-filled pinned array of `newLength` holding the leading elements of the old
    // one, which is disposed (a view releases no pin). Lengths below 1 change nothing.
    template <class T>
    static void Resize(PinnedArray<T>& destination, int32_t newLength) {
        if (newLength < 1) {
            return;
        }
        PinnedArray<T> resized(newLength);
        const int32_t kept = std::min(destination.length(), newLength);
        if (kept > 0 && destination.IsCreated()) {
            detail::CopyBytes(resized.ptr, destination.ptr, detail::BytesOf<T>(kept));
        }
        destination.Dispose();
        destination = resized;
    }
};

}  // namespace KVRS::Rendering
