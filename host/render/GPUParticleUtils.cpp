// GPUParticleUtils: the parameter writers.
#include "host/render/GPUParticleUtils.h"

#include <cstring>

namespace KVRS::Rendering {
namespace {

// Writes emitter parameters into a caller's buffer of four-float slots. The public overloads pick
// one of three routes: single components, whole slots converted element by element, or a raw block
// copy. Apart from the fixed table copy, they locate their target here, with entry offsets in
// floats but stride and start in slots: entry 23 of owner 2 with stride 46 is slot 5 + 92 = 97.
// The caller has to supply a buffer that covers the target.
glm::vec4* SlotOf(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index, int32_t stride,
                  int32_t startOffset) {
    return ptr + (startOffset + index.x / 4 + paramInd * stride);
}

void WriteComponents(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index, const glm::vec4& data,
                     int32_t stride, int32_t startOffset) {
    float* slot = &(*SlotOf(ptr, paramInd, index, stride, startOffset))[0];
    // An entry must fit in its slot, so c + count may not exceed 4. Entry {2, 2} writes z and w
    // and leaves x and y to their own entry.
    const int32_t c = index.x % 4;
    // A vector has four components; a longer entry takes only those.
    const int32_t count = index.y < 4 ? index.y : 4;
    for (int32_t i = 0; i < count; ++i) {
        // The source is read from its own x on, whatever c is.
        slot[c + i] = data[i];
    }
}

template <class Source, class ToVec4>
void WriteSlots(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index, const Source& data,
                int32_t stride, int32_t startOffset, ToVec4 toVec4) {
    if (index.y < 4) {
        return;
    }
    // The component part of index.x is dropped, so the entry has to start on a slot boundary:
    // {120, 32} fills 8 slots from slot 30.
    glm::vec4* slot = SlotOf(ptr, paramInd, index, stride, startOffset);
    for (int32_t i = 0; i < index.y / 4; ++i) {
        // Goes through the container's own indexing, so when data is too short the slots before
        // the index error are already written.
        slot[i] = toVec4(data[i]);
    }
}

glm::vec4 Same(const glm::vec4& v) {
    return v;
}
glm::vec4 FromEngine(const engine::Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const glm::vec4& data, int32_t stride,
                                        int32_t startOffset) {
    WriteComponents(ptr, paramInd, index, data, stride, startOffset);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::Vector4& data, int32_t stride,
                                        int32_t startOffset) {
    WriteComponents(ptr, paramInd, index, FromEngine(data), stride, startOffset);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::ManagedArray<glm::vec4>& data,
                                        int32_t stride, int32_t startOffset) {
    WriteSlots(ptr, paramInd, index, data, stride, startOffset, Same);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::ManagedList<glm::vec4>& data,
                                        int32_t stride, int32_t startOffset) {
    WriteSlots(ptr, paramInd, index, data, stride, startOffset, Same);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::ManagedArray<engine::Vector4>& data,
                                        int32_t stride, int32_t startOffset) {
    WriteSlots(ptr, paramInd, index, data, stride, startOffset, FromEngine);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::ManagedList<engine::Vector4>& data,
                                        int32_t stride, int32_t startOffset) {
    WriteSlots(ptr, paramInd, index, data, stride, startOffset, FromEngine);
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const engine::NativeArray<glm::vec4>& data,
                                        int32_t dataOffset, int32_t stride, int32_t startOffset) {
    const int32_t count = index.y / 4;
    // Also stops a negative count, which would turn into a huge size in the cast below.
    if (count <= 0) {
        return;
    }
    // Copies through the raw pointer without an index check: dataOffset, counted in elements, plus
    // count has to stay within data, and the two ranges must not overlap.
    std::memcpy(static_cast<void*>(SlotOf(ptr, paramInd, index, stride, startOffset)),
                data.GetUnsafeReadOnlyPtr() + dataOffset,
                static_cast<size_t>(count) * sizeof(glm::vec4));
}

void GPUParticleUtils::SetParticleParam(glm::vec4* ptr, int32_t paramInd, glm::ivec2 index,
                                        const glm::vec4* data, int32_t stride,
                                        int32_t startOffset) {
    (void)index;
    // 14 is 56 / 4, the slot of rotationOverTime, and 16 is the 32 + 32 floats of both tables in
    // slots. These literals have to change together with those entries, and data must hold 16
    // vectors.
    std::memcpy(static_cast<void*>(ptr + (startOffset + paramInd * stride + 14)), data,
                16 * sizeof(glm::vec4));
}

}  // namespace KVRS::Rendering
