// Labels of the native allocators and the memory options of new native containers. A block is
// freed with the label it was allocated with; a disposed handle carries Invalid, a view None.
#pragma once

#include <cstdint>

namespace engine {

enum class Allocator : int32_t {
    Invalid = 0,     // the label of a disposed or never-created handle
    None = 1,        // a view: owns nothing, disposing it frees nothing
    Temp = 2,        // short-lived blocks of one frame
    TempJob = 3,     // blocks handed to jobs, freed within a few frames
    Persistent = 4,  // blocks that live until their owner disposes them
};

inline constexpr int32_t kAllocatorLabelCount = 5;

// True for the labels that hand out memory.
constexpr bool AllocatesMemory(Allocator allocator) {
    return allocator == Allocator::Temp || allocator == Allocator::TempJob ||
           allocator == Allocator::Persistent;
}

enum class MemoryOptions : int32_t {
    UninitializedMemory = 0,
    ClearMemory = 1,
};

}  // namespace engine
