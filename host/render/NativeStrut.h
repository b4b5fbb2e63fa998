// A one-value output cell in native memory for single jobs (persistent and cleared, whatever
// the caller passes).
#pragma once

#include "platform/jobs/Allocator.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

template <class T>
struct NativeStrut {
    engine::NativeArray<T> buffer;  // one element

    NativeStrut() = default;
    // The allocator and options are ignored: the cell is always persistent and cleared, so it
    // reads the default value before its first write.
    NativeStrut(engine::Allocator, engine::MemoryOptions)
        : buffer(1, engine::Allocator::Persistent, engine::MemoryOptions::ClearMemory) {}

    T value() const { return buffer[0]; }
    void set_value(const T& v) { buffer[0] = v; }

    void Dispose() {
        if (buffer.IsCreated()) {
            buffer.Dispose();
        }
    }
};

}  // namespace KVRS::Rendering
