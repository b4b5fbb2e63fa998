// Buffers of the GPU particle jobs for tests, with a scalar model of one particle's pass written
// from the published steps apart from the job: what a moving particle becomes and what a spawn
// of index i gives.
#pragma once

#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "host/render/GPUParticleJobs.h"
#include "host/render/GPUParticleMathExtension.h"
#include "host/render/GPUParticleUtils.h"

namespace rendertest {

using KVRS::Rendering::GPUParticleInstance;
using KVRS::Rendering::GPUParticleMathExtension;
using U = KVRS::Rendering::GPUParticleUtils;

// Holds the four buffers a particle job works on, and predicts in plain scalar code what one
// particle should become. A test fills emitter and per-frame parameters, resets the counters, runs
// the result of Job(), and compares records with Moved or Spawned through SameRecord. The setters
// and the model's getters must use the same stride and offset for each table: 46 and 0 for
// emitters, 2 and 4 for per-emitter frame data, 4 and 0 for the time step. That is why perFrame
// has 20 entries: 4 shared ones plus 2 for each of 8 emitters.
struct ParticleBuffers {
    engine::NativeArray<glm::vec4> emitters{8 * 46, engine::Allocator::Persistent};
    engine::NativeArray<glm::vec4> perFrame{20, engine::Allocator::Persistent};
    engine::NativeArray<uint32_t> counter{525, engine::Allocator::Persistent};
    engine::NativeArray<GPUParticleInstance> particles{512, engine::Allocator::Persistent};

    // The arrays are released by hand, so this struct must outlive any run of a job made by Job().
    ~ParticleBuffers() {
        emitters.Dispose();
        perFrame.Dispose();
        counter.Dispose();
        particles.Dispose();
    }

    void Set(int32_t emitter, glm::ivec2 entry, glm::vec4 value) {
        U::SetParticleParam(emitters.GetUnsafePtr(), emitter, entry, value, 46, 0);
    }
    void SetFrame(int32_t emitter, glm::ivec2 entry, glm::vec4 value) {
        U::SetParticleParam(perFrame.GetUnsafePtr(), emitter, entry, value, 2, 4);
    }
    // The model uses x as the step for moving particles and y as the step for the emitter velocity
    // a spawn inherits.
    void SetDeltaTime(glm::vec3 dt) {
        U::SetParticleParam(perFrame.GetUnsafePtr(), 0, U::deltaTime, glm::vec4(dt, 0.0f), 4, 0);
    }
    void ResetCounters() {
        // Words 0 to 12 are cleared and the remaining 512, one per particle, get 512, which is one
        // past the last particle index.
        for (int32_t w = 0; w < 525; ++w) {
            counter[w] = w >= 13 ? 512u : 0u;
        }
        // Must follow the loop, which clears word 0.
        counter[0] = 6;
    }
    KVRS::Rendering::EmittersUpdateJob Job() const {
        return {emitters, perFrame, counter, particles};
    }

    // A plain emitter: state 1, unit time scale, long lives, a box of 2 x 4 x 6, spawning up to
    // `budget` particles per pass at a frame step of 0.5 (see SetDeltaTime).
    void Emitter(int32_t e, float budget) {
        Set(e, U::time, {1.0f, 0.0f, 0, 0});
        Set(e, U::lifeRange, {10.0f, 20.0f, 0, 0});
        // Adding e gives each emitter its own random numbers for the same spawn index.
        Set(e, U::seeds, {0.37f + e, 1.91f, 4.13f, 0});
        // Scalars are passed in all four components, so it does not matter which one the entry
        // uses.
        Set(e, U::extrapolation, glm::vec4(0.5f));
        Set(e, U::initialSpeedRange, {1.0f, 3.0f, 0, 0});
        Set(e, U::convergence, glm::vec4(0.7f));
        Set(e, U::linearDrag, glm::vec4(0.2f));
        // Zero viscosity makes Moved skip the curl noise, so convergence has no effect there until
        // a test raises it.
        Set(e, U::viscosity, glm::vec4(0.0f));
        Set(e, U::inheritedVelocity, {0.5f, 0.25f, 1.0f, 0});
        Set(e, U::emissionShape, glm::vec4(1.0f));
        Set(e, U::constantVelocity, {0.1f, 0.2f, 0.3f, 0});
        Set(e, U::radius, glm::vec4(2.0f));
        Set(e, U::constantForce, {0.0f, -9.8f, 0.0f, 0});
        // Three different edge lengths make a swapped axis show up in the spawned position.
        Set(e, U::boxSize, {2.0f, 4.0f, 6.0f, 0});
        Set(e, U::direction, {0.0f, 1.0f, 0.0f, 0});
        Set(e, U::directionType, glm::vec4(0.0f));
        // Doubled because the frame step of 0.5 halves it again: a budget of 5 is stored as 10 per
        // unit of time.
        Set(e, U::emitterCount, glm::vec4(budget * 2.0f));
        Set(e, U::startRotation0, {0, 0, 0, 0});
        Set(e, U::startRotation1, {1, 2, 3, 0});
        Set(e, U::startSize0, {0, 0, 0, 0});
        Set(e, U::startSize1, {1, 1, 1, 0});
        Set(e, U::startColor0, {0, 0, 0, 0});
        Set(e, U::startColor1, {1, 1, 1, 1});
        Set(e, U::center, {0, 0, 0, 0});
        Set(e, U::enableBBox, glm::vec4(0.0f));
        Set(e, U::extent, {100, 100, 100, 0});
        SetFrame(e, U::position, {float(e), 1.0f, 2.0f, 0});
        SetFrame(e, U::emitterState, glm::vec4(1.0f));
        SetFrame(e, U::velocity, {3.0f, 0.0f, -1.0f, 0});
    }

    // entry.x % 4 is the entry's first component and c steps on from it, so their sum must stay
    // below 4.
    float Param(int32_t e, glm::ivec2 entry, int c = 0) const {
        return U::GetParticleParamsFloat4(emitters, entry, e, 46, 0)[entry.x % 4 + c];
    }
    glm::vec3 Param3(int32_t e, glm::ivec2 entry) const {
        return U::GetParticleParamsFloat3(emitters, entry, e, 46, 0);
    }
    glm::vec4 Param4(int32_t e, glm::ivec2 entry) const {
        return U::GetParticleParamsFloat4(emitters, entry, e, 46, 0);
    }
    glm::vec3 Frame3(int32_t e, glm::ivec2 entry) const {
        return U::GetParticleParamsFloat3(perFrame, entry, e, 2, 4);
    }
    glm::vec3 DeltaTime() const { return U::GetParticleParamsFloat3(perFrame, U::deltaTime, 0, 4, 0); }

    // The published move of a live particle of state 1.
    GPUParticleInstance Moved(GPUParticleInstance p) const {
        const int32_t e = static_cast<int32_t>(p.emitterInd);
        const float h = DeltaTime().x * Param(e, U::time);
        const float viscosity = Param(e, U::viscosity);
        if (viscosity != 0.0f) {
            // Sampled at the position before the move, scaled by the step as well as by
            // convergence.
            glm::vec3 n = GPUParticleMathExtension::curlNoise(p.position * h * Param(e, U::convergence));
            p.velocity = p.velocity + h * viscosity * (n - p.velocity);
        }
        // Drag acts after the force: from rest with h = 0.5, force -9.8 and drag 0.2, the velocity
        // is 0.9 * -4.9 = -4.41.
        p.velocity = (1.0f - h * Param(e, U::linearDrag)) *
                     (p.velocity + h * glm::vec3(Param4(e, U::constantForce)));
        // Uses the velocity just updated, so moving this line up would change the result.
        p.position = p.position + h * (Param3(e, U::constantVelocity) + p.velocity);
        // Only the age advances; the model does not compare it with the lifetime in life.y or
        // clear alive.
        p.life.x += h;
        return p;
    }

    // The published spawn of index i for a box emitter with direction type 0.
    GPUParticleInstance Spawned(GPUParticleInstance p, int32_t i) const {
        const int32_t e = static_cast<int32_t>(p.emitterInd);
        // The + 1 keeps index 0 from dividing by zero: index 0 uses the seeds as they are, index 1
        // half of them.
        const glm::vec3 s = Param3(e, U::seeds) / float(i + 1);
        // Four orders of the same three seeds give four random numbers, so the argument order
        // matters.
        const float ra = GPUParticleMathExtension::rand(s.x, s.y, s.z);
        const float rb = GPUParticleMathExtension::rand(s.y, s.z, s.x);
        const float rc = GPUParticleMathExtension::rand(s.z, s.x, s.y);
        const float rd = GPUParticleMathExtension::rand(s.z, s.y, s.x);
        const glm::vec3 box = Param3(e, U::boxSize);
        // Centres the box on the emitter: ra = 0.75 with an edge of 2 gives 0.5. The z axis takes
        // rd because rc drives speed, lifetime and extrapolation.
        const glm::vec3 offset(ra * box.x - box.x / 2, rb * box.y - box.y / 2, rd * box.z - box.z / 2);
        const float low = Param(e, U::initialSpeedRange), high = Param(e, U::initialSpeedRange, 1);
        // Particles fly outward from the box centre. The length is written out because
        // glm::normalize multiplies by a reciprocal root and may round differently; the offset
        // must not be zero.
        const glm::vec3 start = (low + rc * (high - low)) * (offset / std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z));
        // Component-wise: with a y step of 0.5, the default velocity (3, 0, -1) gives (0.75, 0,
        // -0.5).
        const glm::vec3 g = DeltaTime().y * Frame3(e, U::velocity) * Param3(e, U::inheritedVelocity);
        p.position = Frame3(e, U::position) + offset - Param(e, U::extrapolation) * rc * g;
        p.velocity = g + start;
        const float lifeLow = Param(e, U::lifeRange), lifeHigh = Param(e, U::lifeRange, 1);
        // Age starts at 0; with the default range, rc = 0.25 gives a lifetime of 12.5.
        p.life = {0.0f, lifeLow + rc * (lifeHigh - lifeLow)};
        const glm::vec3 r(ra, rb, rc);
        p.size = Param3(e, U::startSize0) + r * (Param3(e, U::startSize1) - Param3(e, U::startSize0));
        p.rotation = Param3(e, U::startRotation0) +
                     r * (Param3(e, U::startRotation1) - Param3(e, U::startRotation0));
        p.color = Param4(e, U::startColor0) +
                  glm::vec4(ra, rb, rc, rd) * (Param4(e, U::startColor1) - Param4(e, U::startColor0));
        p.alive = true;
        return p;
    }
};

// Compares bytes from position onward, so fields before it are ignored except alive. Equality is
// by bit pattern: 0.0f and -0.0f differ, and a model formula that rounds differently fails.
inline bool SameRecord(const GPUParticleInstance& a, const GPUParticleInstance& b) {
    return a.alive == b.alive && std::memcmp(&a.position, &b.position,
                                             sizeof a - offsetof(GPUParticleInstance, position)) == 0;
}

}  // namespace rendertest
