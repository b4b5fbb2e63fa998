// Scalar math helpers.
#include "platform/core/Mathf.h"

#include <cmath>

namespace engine {

// Also works with reversed ends: from 10 to 0, the value 2 gives -8 / -10 = 0.8. The equality test
// avoids dividing by zero.
float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

// Takes the shorter way round: from 350 to 10 the difference wraps to 20, so t = 0.5 gives 360.
// The result is not wrapped back.
float Mathf::LerpAngle(float a, float b, float t) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return a + delta * Clamp01(t);
}

// The comparison is strict, so the denormal floor is what makes two zeros equal.
bool Mathf::Approximately(float a, float b) {
    float largest = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * largest, Epsilon * 8.0f);
}

// Floor rounds down, so negatives wrap upwards: -1 with length 3 gives -1 + 3 = 2. The clamp
// catches rounding errors at the ends.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// With length 3, t = 4 stays 4 within the period of 6 and gives 3 - 1 = 2, on the way back.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

// Lands exactly on the target once it is within reach. A negative maxDelta moves away from it.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // Aims at the nearest equivalent of the target: from 350 to 10 with step 5 it heads for 370
    // and returns 355.
    return MoveTowards(current, current + delta, maxDelta);
}

// With t = 0.25 the weight is -0.03125 + 0.1875 = 0.15625, so 0 to 10 gives 1.5625.
float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), which stays stable for long time steps.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The clamped distance moves the working target closer, so originalTo is kept for the
    // overshoot test.
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
float Mathf::Round(float f) {
    return std::nearbyint(f);
}

int32_t Mathf::ToIntSaturated(float f) {
    if (std::isnan(f)) {
        return 0;
    }
    // 2^31 is exact as a float while the int32 maximum is not, hence the comparison with >=.
    if (f >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (f <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(f);
}

int32_t Mathf::RoundToInt(float f) {
    return ToIntSaturated(Round(f));
}
int32_t Mathf::FloorToInt(float f) {
    return ToIntSaturated(std::floor(f));
}
int32_t Mathf::CeilToInt(float f) {
    return ToIntSaturated(std::ceil(f));
}

bool Mathf::IsPowerOfTwo(int32_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

int32_t Mathf::NextPowerOfTwo(int32_t value) {
    if (value <= 1) {
        return 1;
    }
    // Subtracting one keeps exact powers: 64 becomes 63 and returns to 64, while 100 becomes 99,
    // fills to 127 and gives 128.
    uint32_t v = static_cast<uint32_t>(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    // 2^31 does not fit: saturate at the largest power of two an int32 holds.
    return v >= 0x7FFFFFFFu ? (1 << 30) : static_cast<int32_t>(v + 1);
}

int32_t Mathf::ClosestPowerOfTwo(int32_t value) {
    if (value <= 1) {
        return 1;
    }
    int32_t next = NextPowerOfTwo(value);
    // True only when NextPowerOfTwo has saturated at 2^30.
    if (next < value) {
        return next;
    }
    int32_t previous = next >> 1;
    // Ties go up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    return (value - previous) < (next - value) ? previous : next;
}

}  // namespace engine
