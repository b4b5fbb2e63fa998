// Pins of managed memory: a pin holds a strong reference to a block so that it stays alive at
// its address until the pin is released. Handles are 64-bit, never reused, and 0 means none.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class PinTable {
public:
    // Pins `block` (which must exist) and returns the new non-zero handle.
    static uint64_t Pin(std::shared_ptr<const void> block);
    // Releases a pin; 0 and handles that are no longer pinned do nothing (false).
    static bool Release(uint64_t handle);
    // The block a live pin holds, or null.
    static std::shared_ptr<const void> Target(uint64_t handle);
    // Pins held now, so tests can prove that every pin was released.
    static int64_t Count();
};

}  // namespace engine
