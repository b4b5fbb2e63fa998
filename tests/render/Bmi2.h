// BMI2 parallel bit deposit as the independent reference for the Morton encoders; callers check
// HasBmi2() first (the instruction is chosen per function, the rest of the build stays generic).
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace rendertest {

inline bool HasBmi2() {
    return __builtin_cpu_supports("bmi2");
}

__attribute__((target("bmi2"))) inline uint32_t Pdep(uint32_t value, uint32_t mask) {
    return _pdep_u32(value, mask);
}

}  // namespace rendertest
#else
namespace rendertest {

inline bool HasBmi2() {
    return false;
}
inline uint32_t Pdep(uint32_t, uint32_t) {
    return 0;
}

}  // namespace rendertest
#endif
