// Re-allocation and resizing of arrays and native arrays when a required capacity changes, and
// disposal of native containers that may not exist.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/NativeList.h"
#include "platform/jobs/NativeParallelHashMap.h"

namespace KVRS::Rendering {

struct ArrayExtensions {
    // False when `array` exists with exactly `capacity` elements; otherwise the old array is
    // disposed (when created) and replaced by a cleared persistent one, contents not kept.
    template <class T>
    static bool ReAllocateIfNeeded(engine::NativeArray<T>& array, int32_t capacity) {
        if (array.IsCreated() && array.Length() == capacity) {
            return false;
        }
        engine::NativeArray<T> fresh(capacity, engine::Allocator::Persistent,
                                     engine::MemoryOptions::ClearMemory);
        if (array.IsCreated()) {
            array.Dispose();
        }
        array = fresh;
        return true;
    }

    // The same test; otherwise `newArray` is a new array of default elements. `array` itself
    // is never changed.
    template <class T>
    static bool ReAllocateIfNeeded(const engine::ManagedArray<T>& array, int32_t capacity,
                                   engine::ManagedArray<T>& newArray) {
        if (array.exists() && array.Length() == capacity) {
            newArray = array;
            return false;
        }
        newArray = engine::ManagedArray<T>(capacity);
        return true;
    }

    // As ReAllocateIfNeeded, but the new array starts with the leading elements of `array`.
    template <class T>
    static bool ResizeIfNeeded(const engine::ManagedArray<T>& array, int32_t capacity,
                               engine::ManagedArray<T>& newArray) {
        if (array.exists() && array.Length() == capacity) {
            newArray = array;
            return false;
        }
        engine::ManagedArray<T> resized(capacity);
        if (array.exists()) {
            const int32_t kept = std::min(array.Length(), capacity);
            std::copy(array.data(), array.data() + kept, resized.data());
        }
        newArray = resized;
        return true;
    }

    template <class T>
    static void TryDispose(engine::NativeArray<T>& array) {
        if (array.IsCreated()) {
            array.Dispose();
        }
    }
    template <class T>
    static void TryDispose(engine::NativeList<T>& list) {
        if (list.IsCreated()) {
            list.Dispose();
        }
    }
    template <class K, class V, class H>
    static void TryDispose(engine::NativeParallelHashMap<K, V, H>& map) {
        if (map.IsCreated()) {
            map.Dispose();
        }
    }
};

}  // namespace KVRS::Rendering
