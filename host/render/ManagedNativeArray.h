// A new managed array, pinned, seen by jobs as a native array. The handle keeps a non-owning
// pointer to the array's block, which its own pin keeps alive, so it stays a plain value that
// can be copied into job data; one owner disposes it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/render/PinnedArray.h"
#include "platform/core/Errors.h"
#include "platform/jobs/Allocator.h"
#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering {

template <class T>
struct ManagedNativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "the container family holds plain values");

    engine::ManagedArrayBlock<T>* managedArray = nullptr;  // the storage, held by `handle`
    uint64_t handle = 0;                                   // pin of managedArray
    engine::NativeArray<T> nativeArray;                    // all of it, no allocator

    ManagedNativeArray() = default;
    explicit ManagedNativeArray(int32_t length) {
        engine::ManagedArray<T> storage(length);
        handle = engine::PinTable::Pin(storage.pinTarget());
        managedArray = storage.block();
        nativeArray = engine::NativeArray<T>::ConvertExistingData(storage.data(), length,
                                                                  engine::Allocator::None);
    }

    int32_t length() const { return managedArray != nullptr ? managedArray->length() : 0; }
    bool IsCreated() const { return managedArray != nullptr; }

    // The storage itself (missing when not created).
    engine::ManagedArray<T> ToArray() const {
        return engine::ManagedArray<T>::FromBlock(managedArray);
    }
    operator engine::ManagedArray<T>() const { return ToArray(); }
    operator engine::NativeArray<T>() const { return nativeArray; }
    // A view that owns no pin; null pointer when missing or empty.
    operator PinnedArray<T>() const {
        return PinnedArray<T>(length() > 0 ? managedArray->data() : nullptr, length());
    }

    // Raise NullReferenceError when not created and IndexOutOfRangeError for an index outside
    // 0 .. length - 1.
    T* AddressOf(int32_t index) const {
        if (managedArray == nullptr) {
            throw engine::NullReferenceError();
        }
        if (index < 0 || index >= managedArray->length()) {
            throw engine::IndexOutOfRangeError();
        }
        return managedArray->data() + index;
    }
    intptr_t GetIntPtrAt(int32_t index) const {
        return reinterpret_cast<intptr_t>(AddressOf(index));
    }

    T& operator[](int32_t index) const { return nativeArray[index]; }

    void CheckRange(int32_t) const {}
    void CheckNull() const {}

    // Releases the pin; the array goes back to the heap unless someone else still holds it.
    void Dispose() {
        engine::PinTable::Release(handle);
        managedArray = nullptr;
        handle = 0;
        nativeArray = {};
    }
};

}  // namespace KVRS::Rendering
