/*
 * Draws integers, floats and unit vectors from one shared Mersenne Twister, so each draw advances
 * the same sequence and, after a given seed, the order of calls decides the results. Floats and
 * sphere points go through UnitInclusive, while integers use a standard distribution.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Mathf.h"

namespace engine {
namespace {

std::mt19937& Generator() {
    // Seeded from the system on first use; the sequence becomes repeatable once InitState has run.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// A float in [0, 1], both ends reachable: 24 random bits over 2^24 - 1.
float UnitInclusive() {
    const uint32_t bits = Generator()() >> 8;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty or reversed range returns here without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int64_t> pick(minInclusive, int64_t{maxExclusive} - 1);
    return static_cast<int32_t>(pick(Generator()));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = UnitInclusive();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() {
    return UnitInclusive();
}

Vector3 Random::onUnitSphere() {
    // Uniform on the sphere: z uniform in [-1, 1], the angle about z uniform.
    const float z = 2.0f * UnitInclusive() - 1.0f;
    const float angle = 2.0f * Mathf::PI * UnitInclusive();
    // At z = 1 or -1 the radius is 0, which gives a pole.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

}  // namespace engine
