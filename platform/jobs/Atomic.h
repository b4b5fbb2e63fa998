// Atomic adds on plain 32-bit fields of job data: counters that many workers advance at once
// while every other access to the field stays a plain load or store.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Adds `value` to `location` in one sequentially consistent read-modify-write (a full barrier
// on both sides) and returns the new value; wraps around like the hardware does.
inline int32_t AtomicAdd(int32_t& location, int32_t value) {
    const int32_t old =
        std::atomic_ref<int32_t>(location).fetch_add(value, std::memory_order_seq_cst);
    return static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(value));
}

inline int32_t AtomicIncrement(int32_t& location) {
    return AtomicAdd(location, 1);
}
inline int32_t AtomicDecrement(int32_t& location) {
    return AtomicAdd(location, -1);
}

// The same on unsigned fields (counters and cursors of GPU buffers); returns the new value and
// wraps modulo 2^32. A caller that needs the value before the add subtracts `value` again.
inline uint32_t AtomicAdd(uint32_t& location, uint32_t value) {
    return std::atomic_ref<uint32_t>(location).fetch_add(value, std::memory_order_seq_cst) + value;
}

inline uint32_t AtomicIncrement(uint32_t& location) {
    return AtomicAdd(location, 1u);
}
inline uint32_t AtomicDecrement(uint32_t& location) {
    return AtomicAdd(location, ~0u);
}

}  // namespace engine
