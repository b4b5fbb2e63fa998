// The GPU particle records shared with the render pipeline's hot-update half and its shaders:
// the emitter state, the particle record and the mirror of floats 0-55 of an emitter block.
// Fields in the published order with natural alignment (docs/render.md lists the offsets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

namespace KVRS::Rendering {

// Stored as a float in the per-frame block. NULL_ is the published NULL (a macro in C++).
enum class GPUParticleState : uint32_t {
    NULL_ = 0,       // emitter off
    ACTIVATIVE = 1,  // particles live and move; dead ones are refilled
    EMITTING = 2,    // every particle of the emitter counts as dead and may respawn
};

struct GPUParticleInstance {
    bool alive;
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec2 life;  // x: age, y: lifetime
    glm::vec4 color;
    glm::vec3 rotation;
    glm::vec3 size;
    uint32_t emitterInd;  // set by the hot-update half, never changed here
};

struct GPUParticleData {
    glm::vec2 time;
    glm::vec2 lifeRange;
    glm::vec3 seeds;
    float extrapolation;
    glm::vec2 initialSpeedRange;
    float convergence;
    float linearDrag;
    glm::vec3 inheritedPosition;
    float viscosity;
    glm::vec3 inheritedVelocity;
    float emissionShape;
    glm::vec3 constantVelocity;
    float radius;
    glm::vec4 constantForce;
    glm::vec4 boxSize;
    glm::vec4 edgeStart;
    glm::vec4 edgeEnd;
    glm::vec3 direction;
    float directionType;
    glm::vec4 color;
    float colorMode;
    float colorSteps;
    float sizeMode;
    float size;
    float sizeSteps;
    uint32_t state;
    uint32_t emitterCount;
    uint32_t currentEmitNum;
};

static_assert(std::is_standard_layout_v<GPUParticleInstance>);
static_assert(offsetof(GPUParticleInstance, position) == 4);
static_assert(offsetof(GPUParticleInstance, velocity) == 16);
static_assert(offsetof(GPUParticleInstance, life) == 28);
static_assert(offsetof(GPUParticleInstance, color) == 36);
static_assert(offsetof(GPUParticleInstance, rotation) == 52);
static_assert(offsetof(GPUParticleInstance, size) == 64);
static_assert(offsetof(GPUParticleInstance, emitterInd) == 76);
static_assert(sizeof(GPUParticleInstance) == 80);

// Each field sits at its entry's float offset of the emitter block.
static_assert(std::is_standard_layout_v<GPUParticleData>);
static_assert(offsetof(GPUParticleData, lifeRange) == 2 * 4);
static_assert(offsetof(GPUParticleData, seeds) == 4 * 4);
static_assert(offsetof(GPUParticleData, extrapolation) == 7 * 4);
static_assert(offsetof(GPUParticleData, initialSpeedRange) == 8 * 4);
static_assert(offsetof(GPUParticleData, convergence) == 10 * 4);
static_assert(offsetof(GPUParticleData, linearDrag) == 11 * 4);
static_assert(offsetof(GPUParticleData, inheritedPosition) == 12 * 4);
static_assert(offsetof(GPUParticleData, viscosity) == 15 * 4);
static_assert(offsetof(GPUParticleData, inheritedVelocity) == 16 * 4);
static_assert(offsetof(GPUParticleData, emissionShape) == 19 * 4);
static_assert(offsetof(GPUParticleData, constantVelocity) == 20 * 4);
static_assert(offsetof(GPUParticleData, radius) == 23 * 4);
static_assert(offsetof(GPUParticleData, constantForce) == 24 * 4);
static_assert(offsetof(GPUParticleData, boxSize) == 28 * 4);
static_assert(offsetof(GPUParticleData, edgeStart) == 32 * 4);
static_assert(offsetof(GPUParticleData, edgeEnd) == 36 * 4);
static_assert(offsetof(GPUParticleData, direction) == 40 * 4);
static_assert(offsetof(GPUParticleData, directionType) == 43 * 4);
static_assert(offsetof(GPUParticleData, color) == 44 * 4);
static_assert(offsetof(GPUParticleData, colorMode) == 48 * 4);
static_assert(offsetof(GPUParticleData, colorSteps) == 49 * 4);
static_assert(offsetof(GPUParticleData, sizeMode) == 50 * 4);
static_assert(offsetof(GPUParticleData, size) == 51 * 4);
static_assert(offsetof(GPUParticleData, sizeSteps) == 52 * 4);
static_assert(offsetof(GPUParticleData, state) == 53 * 4);
static_assert(offsetof(GPUParticleData, emitterCount) == 54 * 4);
static_assert(offsetof(GPUParticleData, currentEmitNum) == 55 * 4);
static_assert(sizeof(GPUParticleData) == 56 * 4);

}  // namespace KVRS::Rendering
