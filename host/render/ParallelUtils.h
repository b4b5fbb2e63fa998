// Slot reservation for parallel job kernels that append to a shared output: an atomic add on a
// plain 32-bit field that also reports the value before the add.
#pragma once

#include <atomic>
#include <cstdint>

namespace KVRS::Rendering {

class ParallelUtils {
public:
    // Adds value to location (sequentially consistent, wrapping) and sets current to what
    // location held just before, so the caller owns slots current .. current + value - 1.
    static void InterlockedAdd(int32_t& location, int32_t value, int32_t& current) {
        current = std::atomic_ref<int32_t>(location).fetch_add(value, std::memory_order_seq_cst);
    }
};

}  // namespace KVRS::Rendering
