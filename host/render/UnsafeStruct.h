// Single values in native memory that remember their allocator: the block starts with a header
// whose first 4 bytes hold the allocator label, and the caller gets the address of the value
// behind it. The header is as wide as the value's alignment (at least 4), so both are aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/jobs/Allocator.h"
#include "platform/jobs/NativeMemory.h"

namespace KVRS::Rendering {

struct UnsafeStruct {
    template <class T>
    struct AlignOfHelper {
        engine::Allocator dummy;
        T data;
    };

    // Bytes in front of the value.
    template <class T>
    static constexpr size_t HeaderSize() {
        return alignof(AlignOfHelper<T>);
    }

    UnsafeStruct() = default;

    // A block for one T from `alloc`; the value is not initialised.
    template <class T>
    static T* New(engine::Allocator alloc) {
        constexpr size_t h = HeaderSize<T>();
        auto* block = static_cast<std::byte*>(engine::NativeMemory::Allocate(
            static_cast<int64_t>(h + sizeof(T)), static_cast<int32_t>(h), alloc));
        const auto label = static_cast<int32_t>(alloc);
        std::memcpy(block, &label, sizeof(label));
        return reinterpret_cast<T*>(block + h);
    }

    // Frees the block of `memory` and leaves the pointer null; a null pointer does nothing.
    template <class T>
    static void SafeDelete(T*& memory) {
        if (memory == nullptr) {
            return;
        }
        Delete(memory);
        memory = nullptr;
    }

private:
    template <class T>
    static void Delete(T* memory) {
        std::byte* block = reinterpret_cast<std::byte*>(memory) - HeaderSize<T>();
        int32_t label = 0;
        std::memcpy(&label, block, sizeof(label));
        engine::NativeMemory::Free(block, static_cast<engine::Allocator>(label));
    }
};

}  // namespace KVRS::Rendering
