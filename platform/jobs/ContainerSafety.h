// The container-safety switch. The build defines GAMEHOST_CONTAINER_SAFETY for every target that
// links platform_jobs (on in the sanitizer test builds, off in release), so all code agrees on
// it. With it off the checks below compile to nothing; with it on they raise the errors that
// tests assert.
#pragma once

#include <cstdint>

#ifndef GAMEHOST_CONTAINER_SAFETY
#error "GAMEHOST_CONTAINER_SAFETY is defined by the platform_jobs target; link it"
#endif

namespace engine {

inline constexpr bool kContainerSafety = GAMEHOST_CONTAINER_SAFETY != 0;

namespace safety {

[[noreturn]] void ThrowIndexOutOfRange(int64_t index, int64_t length);
[[noreturn]] void ThrowCapacityExceeded(int64_t length, int64_t capacity);
[[noreturn]] void ThrowSubArrayOutOfRange(int64_t start, int64_t length, int64_t total);
[[noreturn]] void ThrowMisaligned();

}  // namespace safety

// Index in 0 .. length - 1.
inline void CheckIndex(int64_t index, int64_t length) {
    if constexpr (kContainerSafety) {
        if (index < 0 || index >= length) {
            safety::ThrowIndexOutOfRange(index, length);
        }
    }
}

// A length after an append that stays within the capacity.
inline void CheckCapacity(int64_t length, int64_t capacity) {
    if constexpr (kContainerSafety) {
        if (length > capacity) {
            safety::ThrowCapacityExceeded(length, capacity);
        }
    }
}

// start .. start + length - 1 inside 0 .. total - 1 (an empty range may sit at total).
inline void CheckSubRange(int64_t start, int64_t length, int64_t total) {
    if constexpr (kContainerSafety) {
        if (start < 0 || length < 0 || start + length > total) {
            safety::ThrowSubArrayOutOfRange(start, length, total);
        }
    }
}

}  // namespace engine
