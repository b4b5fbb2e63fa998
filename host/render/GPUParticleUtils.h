// The layout of the GPU particle buffers shared with the render pipeline's hot-update half and
// its shaders: 8 emitters of 64 particles, the emitter parameter block (46 slots of 4 floats per
// emitter), the per-frame emitter block (4 common slots, then 2 per emitter) and the parameter
// entries (offset in floats from the owner's block, count of floats) that address them. The
// writers and readers check nothing: an entry or owner outside the block writes or reads
// outside it, as the drawing side expects of its buffers.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Vector4.h"
#include "platform/jobs/ManagedArray.h"
#include "platform/jobs/ManagedList.h"
#include "platform/jobs/NativeArray.h"

namespace KVRS::Rendering {

class GPUParticleUtils {
public:
    static constexpr int32_t EMITTER_COUNT = 8;
    static constexpr int32_t PARTICLE_COUNT_PER_EMITTER = 64;
    static constexpr int32_t TOTAL_PARTICLE_COUNT = 512;
    static constexpr int32_t ParamDataStride = 46;
    static inline const int32_t ParamDataSize = ParamDataStride * 16;
    static constexpr int32_t EMITTER_PER_FRAME_DATA_COMMON_STRIDE = 4;
    static constexpr int32_t EMITTER_PER_FRAME_DATA_SINGLE_STRIDE = 2;
    static constexpr int32_t EMITTER_PER_FRAME_DATA_TOTAL_STRIDE = 20;
    static inline const int32_t EMITTER_PER_FRAME_DATA_TOTAL_SIZE =
        EMITTER_PER_FRAME_DATA_TOTAL_STRIDE * 16;
    // For the drawing side only.
    static constexpr int32_t BASEMAP_ATLAS_WIDTH = 2048;
    static constexpr int32_t BASEMAP_WIDTH = 256;
    static constexpr int32_t COPY_TEXTURE_GROUP = 8;
    static constexpr int32_t INIT_TEXTURE_GROUP = 64;

    // Emitter parameter block (owner: emitter, stride ParamDataStride, start slot 0).
    static inline const glm::ivec2 time{0, 2};
    static inline const glm::ivec2 lifeRange{2, 2};
    static inline const glm::ivec2 seeds{4, 3};
    static inline const glm::ivec2 extrapolation{7, 1};
    static inline const glm::ivec2 initialSpeedRange{8, 2};
    static inline const glm::ivec2 convergence{10, 1};
    static inline const glm::ivec2 linearDrag{11, 1};
    static inline const glm::ivec2 inheritedPosition{12, 3};
    static inline const glm::ivec2 viscosity{15, 1};
    static inline const glm::ivec2 inheritedVelocity{16, 3};
    static inline const glm::ivec2 emissionShape{19, 1};
    static inline const glm::ivec2 constantVelocity{20, 3};
    static inline const glm::ivec2 radius{23, 1};
    static inline const glm::ivec2 constantForce{24, 4};
    static inline const glm::ivec2 boxSize{28, 4};
    static inline const glm::ivec2 edgeStart{32, 4};
    static inline const glm::ivec2 edgeEnd{36, 4};
    static inline const glm::ivec2 direction{40, 3};
    static inline const glm::ivec2 directionType{43, 1};
    static inline const glm::ivec2 color{44, 4};
    static inline const glm::ivec2 colorMode{48, 1};
    static inline const glm::ivec2 colorSteps{49, 1};
    static inline const glm::ivec2 sizeMode{50, 1};
    static inline const glm::ivec2 size{51, 1};
    static inline const glm::ivec2 sizeSteps{52, 1};
    static inline const glm::ivec2 state{53, 1};
    static inline const glm::ivec2 emitterCount{54, 1};
    static inline const glm::ivec2 currentEmitNum{55, 1};
    static inline const glm::ivec2 rotationOverTime{56, 32};
    static inline const glm::ivec2 sizeOverTime{88, 32};
    static inline const glm::ivec2 colorOverTime{120, 32};
    static inline const glm::ivec2 startRotation0{152, 3};
    static inline const glm::ivec2 rotationOverLife{155, 1};
    static inline const glm::ivec2 startRotation1{156, 3};
    static inline const glm::ivec2 startSize0{160, 3};
    static inline const glm::ivec2 sizeOverLife{163, 1};
    static inline const glm::ivec2 startSize1{164, 3};
    static inline const glm::ivec2 colorOverLife{167, 1};
    static inline const glm::ivec2 startColor0{168, 4};
    static inline const glm::ivec2 startColor1{172, 4};
    static inline const glm::ivec2 center{176, 3};
    static inline const glm::ivec2 enableBBox{179, 1};
    static inline const glm::ivec2 extent{180, 3};

    // Per-frame emitter block: deltaTime in the common part (owner 0, stride 4, start slot 0),
    // the rest per emitter (owner: emitter, stride 2, start slot 4).
    static inline const glm::ivec2 deltaTime{0, 3};
    static inline const glm::ivec2 position{0, 3};
    static inline const glm::ivec2 emitterState{3, 1};
    static inline const glm::ivec2 velocity{4, 3};
    static inline const glm::ivec2 perFrameConvergence{7, 1};

    // Writers into the block at ptr: slot = startOffset + index.x / 4 + paramInd * stride,
    // first component c = index.x % 4. The single vectors write components c .. c + index.y - 1
    // (at most their four).
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const glm::vec4& data, int32_t stride, int32_t startOffset);
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::Vector4& data, int32_t stride, int32_t startOffset);
    // Whole slots: index.y / 4 elements into slot, slot + 1, ...; nothing for an entry of fewer
    // than 4 floats. Reading past the end of data raises the container's index error.
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::ManagedArray<glm::vec4>& data, int32_t stride,
                                 int32_t startOffset);
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::ManagedList<glm::vec4>& data, int32_t stride,
                                 int32_t startOffset);
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::ManagedArray<engine::Vector4>& data, int32_t stride,
                                 int32_t startOffset);
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::ManagedList<engine::Vector4>& data, int32_t stride,
                                 int32_t startOffset);
    // A block copy of index.y / 4 elements from element dataOffset on.
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const engine::NativeArray<glm::vec4>& data, int32_t dataOffset,
                                 int32_t stride, int32_t startOffset);
    // The tables rotationOverTime and sizeOverTime together: 16 elements to slots
    // startOffset + paramInd * stride + 14 .. + 29; index is not used.
    static void SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                 const glm::vec4* data, int32_t stride, int32_t startOffset);

    // Readers of an entry of the owner emitterInd; Float4 returns the whole slot.
    static float GetParticleParamsFloat1(const engine::NativeArray<glm::vec4>& emitterData,
                                         glm::ivec2 index, int32_t emitterInd, int32_t stride,
                                         int32_t startOffset) {
        return Slot(emitterData, index, emitterInd, stride, startOffset)[index.x % 4];
    }
    static glm::vec2 GetParticleParamsFloat2(const engine::NativeArray<glm::vec4>& emitterData,
                                             glm::ivec2 index, int32_t emitterInd, int32_t stride,
                                             int32_t startOffset) {
        const glm::vec4 slot = Slot(emitterData, index, emitterInd, stride, startOffset);
        const int32_t c = index.x % 4;
        return {slot[c], slot[c + 1]};
    }
    static glm::vec3 GetParticleParamsFloat3(const engine::NativeArray<glm::vec4>& emitterData,
                                             glm::ivec2 index, int32_t emitterInd, int32_t stride,
                                             int32_t startOffset) {
        const glm::vec4 slot = Slot(emitterData, index, emitterInd, stride, startOffset);
        const int32_t c = index.x % 4;
        return {slot[c], slot[c + 1], slot[c + 2]};
    }
    static glm::vec4 GetParticleParamsFloat4(const engine::NativeArray<glm::vec4>& emitterData,
                                             glm::ivec2 index, int32_t emitterInd, int32_t stride,
                                             int32_t startOffset) {
        return Slot(emitterData, index, emitterInd, stride, startOffset);
    }

private:
    static glm::vec4 Slot(const engine::NativeArray<glm::vec4>& data, glm::ivec2 index,
                          int32_t owner, int32_t stride, int32_t startOffset) {
        return data[startOffset + index.x / 4 + owner * stride];
    }
};

}  // namespace KVRS::Rendering
