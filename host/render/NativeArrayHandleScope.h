// A native-array view of a managed array that holds the array's pin for a scope; disposing it
// releases the pin and empties the whole handle.
#pragma once

#include <cstdint>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/NativeArray.h"
#include "platform/jobs/PinTable.h"

namespace KVRS::Rendering {

template <class T>
struct NativeArrayHandleScope {
    engine::NativeArray<T> container;  // the view, no allocator
    int32_t m_Length = 0;
    uint64_t m_Handle = 0;  // pin of the array

    NativeArrayHandleScope() = default;
    // All of `array`; a missing array raises NullReferenceError.
    explicit NativeArrayHandleScope(const engine::ManagedArray<T>& array)
        : container(engine::NativeArray<T>::ConvertExistingData(array.data(), array.Length(),
                                                                engine::Allocator::None)),
          m_Length(array.Length()),
          m_Handle(engine::PinTable::Pin(array.pinTarget())) {}

    void Dispose() {
        engine::PinTable::Release(m_Handle);
        container = {};
        m_Length = 0;
        m_Handle = 0;
    }
};

}  // namespace KVRS::Rendering
