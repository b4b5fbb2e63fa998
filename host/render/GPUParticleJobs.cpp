// The GPU particle jobs. Float-to-integer steps go through checked conversions: a NaN or an
// out-of-range state, shape or direction type counts as "any other value", and the spawn budget
// saturates (NaN and negative budgets give 0).
#include "host/render/GPUParticleJobs.h"

#include <cmath>
#include <optional>

#include "host/render/GPUParticleMathExtension.h"
#include "host/render/GPUParticleUtils.h"
#include "host/render/OrderedMath.h"
#include "platform/jobs/Atomic.h"

namespace KVRS::Rendering {
namespace {

using U = GPUParticleUtils;

// Steps the particles on the CPU. One job resets the counter buffer; the other reads a particle,
// its emitter's parameter block and its per-frame slots, then moves, kills or respawns the
// particle and writes it back. Indices share the spawn counters and the alive count, and atomic
// increments hand each of them a distinct value. The reset has to be complete before an update
// pass, because that pass only ever raises the counters.
constexpr int32_t kParticles = U::TOTAL_PARTICLE_COUNT;
constexpr uint32_t kNoParticle = 512;
constexpr int32_t kAliveCount = 1;
constexpr int32_t kSpawnCounters = 5;
constexpr int32_t kAliveList = 13;

// Truncation toward zero, or nothing for NaN and values outside the int32 range.
std::optional<int32_t> Truncated(float f) {
    // Written as a negation so that NaN, which fails both comparisons, is rejected too; casting it
    // to an integer would be undefined.
    if (!(f > -2147483649.0f && f < 2147483648.0f)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(f);
}

uint32_t SaturatedUnsigned(float f) {
    if (!(f > 0.0f)) {
        return 0;
    }
    // 4294967296 is 2^32, the first float too large for the cast.
    return f >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(f);
}

// One emitter's parameters as the update reads them.
struct Emitter {
    glm::vec2 time, lifeRange, initialSpeedRange;
    glm::vec3 seeds, inheritedVelocity, constantVelocity, direction;
    glm::vec3 startRotation0, startRotation1, startSize0, startSize1, center, extent;
    glm::vec4 constantForce, boxSize, startColor0, startColor1;
    float extrapolation, convergence, linearDrag, viscosity, emissionShape, radius;
    float directionType, emitterCount, enableBBox;
};

// Start slot 0 and a stride of 46 slots select the emitter's block: center (entry 176) of emitter
// 2 is read from slot 176 / 4 + 2 * 46 = 136.
Emitter ReadEmitter(const engine::NativeArray<glm::vec4>& block, int32_t e) {
    constexpr int32_t s = U::ParamDataStride;
    auto f1 = [&](glm::ivec2 entry) { return U::GetParticleParamsFloat1(block, entry, e, s, 0); };
    auto f2 = [&](glm::ivec2 entry) { return U::GetParticleParamsFloat2(block, entry, e, s, 0); };
    auto f3 = [&](glm::ivec2 entry) { return U::GetParticleParamsFloat3(block, entry, e, s, 0); };
    auto f4 = [&](glm::ivec2 entry) { return U::GetParticleParamsFloat4(block, entry, e, s, 0); };
    Emitter m;
    m.time = f2(U::time);
    m.lifeRange = f2(U::lifeRange);
    m.initialSpeedRange = f2(U::initialSpeedRange);
    m.seeds = f3(U::seeds);
    m.inheritedVelocity = f3(U::inheritedVelocity);
    m.constantVelocity = f3(U::constantVelocity);
    m.direction = f3(U::direction);
    m.startRotation0 = f3(U::startRotation0);
    m.startRotation1 = f3(U::startRotation1);
    m.startSize0 = f3(U::startSize0);
    m.startSize1 = f3(U::startSize1);
    m.center = f3(U::center);
    m.extent = f3(U::extent);
    m.constantForce = f4(U::constantForce);
    m.boxSize = f4(U::boxSize);
    m.startColor0 = f4(U::startColor0);
    m.startColor1 = f4(U::startColor1);
    m.extrapolation = f1(U::extrapolation);
    m.convergence = f1(U::convergence);
    m.linearDrag = f1(U::linearDrag);
    m.viscosity = f1(U::viscosity);
    m.emissionShape = f1(U::emissionShape);
    m.radius = f1(U::radius);
    m.directionType = f1(U::directionType);
    m.emitterCount = f1(U::emitterCount);
    m.enableBBox = f1(U::enableBBox);
    return m;
}

// extent is a half size, and a position exactly on a face still counts as inside.
bool OutsideBox(const Emitter& m, const glm::vec3& position) {
    const glm::vec3 d = ordered::Abs(position - m.center);
    return d.x > m.extent.x || d.y > m.extent.y || d.z > m.extent.z;
}

void Move(const Emitter& m, float h, GPUParticleInstance& p) {
    // Zero viscosity skips the six noise samples. Otherwise the velocity is pulled toward the
    // noise vector by the fraction h * viscosity.
    if (m.viscosity != 0.0f) {
        const glm::vec3 n = GPUParticleMathExtension::curlNoise(p.position * h * m.convergence);
        p.velocity = p.velocity + h * m.viscosity * (n - p.velocity);
    }
    // The force is added before the drag factor, so it is damped as well. With h = 0.1, drag 1 and
    // no force, a speed of 10 becomes 9.
    p.velocity = (1.0f - h * m.linearDrag) * (p.velocity + h * glm::vec3(m.constantForce));
    // Uses the velocity just updated. constantVelocity shifts the position without entering
    // p.velocity, so drag does not reduce it and it does not build up.
    p.position = p.position + h * (m.constantVelocity + p.velocity);
    p.life.x = p.life.x + h;
}

void Spawn(const Emitter& m, int32_t i, const glm::vec3& deltaTime, const glm::vec3& emitterPosition,
           const glm::vec3& emitterVelocity, GPUParticleInstance& p) {
    using Math = GPUParticleMathExtension;
    // The + 1 avoids a division by zero at index 0, and the division gives particles of one
    // emitter different seeds. Reordering the components below draws four numbers from the three
    // seeds.
    const glm::vec3 s = m.seeds / static_cast<float>(i + 1);
    const float ra = Math::rand(s.x, s.y, s.z);
    const float rb = Math::rand(s.y, s.z, s.x);
    const float rc = Math::rand(s.z, s.x, s.y);
    const float rd = Math::rand(s.z, s.y, s.x);

    // A shape other than 0 or 1 keeps the particle's last position as the offset.
    glm::vec3 offset = p.position;
    const std::optional<int32_t> shape = Truncated(m.emissionShape);
    if (shape == 1) {
        const glm::vec3 box(m.boxSize);
        // Centers the box on the emitter: a side of 4 with ra = 0.25 gives 1 - 2 = -1.
        offset = glm::vec3(ra * box.x - box.x / 2.0f, rb * box.y - box.y / 2.0f,
                           rd * box.z - box.z / 2.0f);
    } else if (shape == 0) {
        // The radius is scaled linearly by rd, so points fill the ball and lie denser toward its
        // middle.
        offset = Math::randomPointOnSphere(ra, rb, rd * m.radius);
    }

    glm::vec3 start(0.0f);
    const std::optional<int32_t> directionType = Truncated(m.directionType);
    if (directionType == 1) {
        start = m.direction;
    } else if (directionType == 0) {
        const glm::vec2 range = m.initialSpeedRange;
        // rc is used again for the lifetime below, so with two ascending ranges the faster
        // particles also live longer. A range of 2 to 6 with rc = 0.5 gives speed 4.
        const float speed = range.x + rc * (range.y - range.x);
        const float length = ordered::Length(offset);
        // An offset of zero length has no direction: the particle starts at rest.
        start = length > 0.0f ? speed * (offset / length) : glm::vec3(0.0f);
    }

    const glm::vec3 g = deltaTime.y * emitterVelocity * m.inheritedVelocity;
    // The extrapolation term moves the start back along g by a random share, which spreads the
    // particles of one pass out instead of starting them all level.
    p.position = emitterPosition + offset - m.extrapolation * rc * g;
    p.velocity = g + start;
    p.life = glm::vec2(0.0f, m.lifeRange.x + rc * (m.lifeRange.y - m.lifeRange.x));
    const glm::vec3 r3(ra, rb, rc);
    p.size = m.startSize0 + r3 * (m.startSize1 - m.startSize0);
    p.rotation = m.startRotation0 + r3 * (m.startRotation1 - m.startRotation0);
    p.color = m.startColor0 + glm::vec4(ra, rb, rc, rd) * (m.startColor1 - m.startColor0);
    p.alive = true;
}

}  // namespace

void ParticlesInitJob::Execute(int32_t i) const {
    if (i < 0 || i >= kParticles) {
        return;
    }
    if (i == 0) {
        // Index 0 covers words 0 to 5, including emitter 0's spawn counter. No word is written by
        // two indices, so plain stores are enough here.
        emitterCounter[0] = 6;
        for (int32_t w = 1; w <= 5; ++w) {
            emitterCounter[w] = 0;
        }
    } else if (i % U::PARTICLE_COUNT_PER_EMITTER == 0) {
        // Index 128, for example, resets word 5 + 2 for emitter 2.
        emitterCounter[kSpawnCounters + i / U::PARTICLE_COUNT_PER_EMITTER] = 0;
    }
    emitterCounter[kAliveList + i] = kNoParticle;
}

void EmittersUpdateJob::Execute(int32_t i) const {
    if (i < 0 || i >= kParticles) {
        return;
    }
    GPUParticleInstance p = particles[i];
    if (p.emitterInd >= static_cast<uint32_t>(U::EMITTER_COUNT)) {
        return;
    }
    const auto e = static_cast<int32_t>(p.emitterInd);
    constexpr int32_t single = U::EMITTER_PER_FRAME_DATA_SINGLE_STRIDE;
    constexpr int32_t common = U::EMITTER_PER_FRAME_DATA_COMMON_STRIDE;
    const glm::vec3 deltaTime =
        U::GetParticleParamsFloat3(emitterPerFrameData, U::deltaTime, 0, common, 0);
    // Per-emitter entries start after the 4 common slots: emitter 3 has position and state in slot
    // 4 + 3 * 2 = 10 and velocity in slot 11.
    const glm::vec3 emitterPosition =
        U::GetParticleParamsFloat3(emitterPerFrameData, U::position, e, single, common);
    const glm::vec3 emitterVelocity =
        U::GetParticleParamsFloat3(emitterPerFrameData, U::velocity, e, single, common);
    const std::optional<int32_t> state = Truncated(
        U::GetParticleParamsFloat1(emitterPerFrameData, U::emitterState, e, single, common));
    const Emitter m = ReadEmitter(emitters, e);
    const float h = deltaTime.x * m.time.x;

    // An empty state differs from both 0 and 2, so the particle keeps its flag; it can still
    // expire below but does not move.
    bool alive = state != 0 && state != 2 && p.alive;
    // Tested before the move: age 0.95 with h = 0.1 and lifetime 1 dies now, while a particle that
    // leaves the box in Move dies in the next pass.
    if (alive && (p.life.x + h >= p.life.y || (m.enableBBox > 0.5f && OutsideBox(m, p.position)))) {
        alive = false;
    }
    p.alive = alive;

    if (state == 1 && alive) {
        Move(m, h, p);
    } else if (state == 1 || state == 2) {
        // The counter's value before this particle's increment is its claim.
        const uint32_t claim = engine::AtomicIncrement(emitterCounter[kSpawnCounters + e]) - 1u;
        // Rounding up lets even a small positive rate spawn one particle per pass: 0.016 * 100 =
        // 1.6 gives 2, so claims 0 and 1 spawn.
        const uint32_t budget = SaturatedUnsigned(std::ceil(deltaTime.x * m.emitterCount));
        if (claim < static_cast<uint32_t>(U::PARTICLE_COUNT_PER_EMITTER) && claim < budget) {
            Spawn(m, i, deltaTime, emitterPosition, emitterVelocity, p);
        }
    }

    // Dead particles are stored too, so that the cleared flag carries over to the next pass.
    particles[i] = p;
    if (p.alive) {
        const uint32_t slot = engine::AtomicIncrement(emitterCounter[kAliveCount]) - 1u;
        // Keeps the write inside the 512 list words even if the count did not start at zero. List
        // order follows the increments, not the particle index.
        if (slot < kNoParticle) {
            emitterCounter[kAliveList + static_cast<int32_t>(slot)] = static_cast<uint32_t>(i);
        }
    }
}

}  // namespace KVRS::Rendering
