// The CPU half of the GPU particles: ParticlesInitJob resets the counter buffer, and
// EmittersUpdateJob advances, kills or respawns one particle per index, appending the alive ones
// to the counter buffer's list through atomic increments. Both run over indices 0 .. 511 and do
// nothing for others.
//
// Counter buffer (525 words): 0 vertices per particle (6); 1 alive count of this pass; 2-4 zero;
// 5 + e spawn counter of emitter e; 13 .. 524 the alive list (512: no particle).
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

#include "host/render/GPUParticleData.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

struct ParticlesInitJob {
    engine::NativeArray<uint32_t> emitterCounter;

    void Execute(int32_t i) const;
};

struct EmittersUpdateJob {
    engine::NativeArray<glm::vec4> emitters;             // 8 parameter blocks of 46 slots
    engine::NativeArray<glm::vec4> emitterPerFrameData;  // 20 slots
    engine::NativeArray<uint32_t> emitterCounter;
    engine::NativeArray<GPUParticleInstance> particles;  // 512 records

    // A record whose emitterInd is 8 or more is left as it is and touches no counter.
    void Execute(int32_t i) const;
};

}  // namespace KVRS::Rendering
